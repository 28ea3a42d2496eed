#pragma once

#include <QMenuBar>

#include <functional>

class Theme;

struct IdeMenuBarState
{
    bool hasProject = false;
    bool hasActiveFile = false;
    bool terminalVisible = false;
    friend bool operator==(const IdeMenuBarState &, const IdeMenuBarState &) = default;
};

// One callback per menu item; an absent callback disables its item.
struct IdeMenuBarCallbacks
{
    std::function<void()> onNewProject, onOpenProject, onOpenSamples, onQuickOpen, onCommandPalette,
        onNewFile, onNewFolder, onSave, onRun, onCompile, onToggleTerminal, onFind, onReplace,
        onUndo, onRedo, onCut, onCopy, onPaste, onSelectAll, onToggleComment, onGoToLine,
        onCloseTab, onNextTab, onPreviousTab, onZoomIn, onZoomOut, onZoomReset, onAbout,
        onStop, onRunInTerminal;
};

// The five drop-down menus of the workspace and the welcome screen. Each item
// only calls its callback; the shortcuts are shown for reference and bound
// elsewhere (the workspace's key table, the text field, the zoom keys).
class IdeMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    IdeMenuBar(Theme &theme, IdeMenuBarCallbacks callbacks, QWidget *parent = nullptr);

    // Enabled and checked marks follow at once.
    void setState(IdeMenuBarState state);
    IdeMenuBarState state() const { return m_state; }

private:
    enum class Requirement { always, project, activeFile };

    struct Item
    {
        QAction *action;
        char16_t icon;
        Requirement requirement;
        bool hasCallback;
    };

    QMenu *addTitledMenu(const QString &title);
    QAction *addItem(QMenu *menu, const QString &label, char16_t icon, const QString &shortcut,
                     const std::function<void()> &callback, Requirement requirement);
    void buildFileMenu(const IdeMenuBarCallbacks &callbacks);
    void buildEditMenu(const IdeMenuBarCallbacks &callbacks);
    void buildViewMenu(const IdeMenuBarCallbacks &callbacks);
    void buildRunMenu(const IdeMenuBarCallbacks &callbacks);
    void buildHelpMenu(const IdeMenuBarCallbacks &callbacks);
    bool isMet(Requirement requirement) const;
    void applyState();
    void applyTheme();

    Theme &m_theme;
    IdeMenuBarState m_state;
    QList<Item> m_items;
    QAction *m_terminalAction = nullptr;
};

// The about dialog, opened over the window that hosts context; it closes
// through "बन्द", Escape or a click outside it.
void showIdeAboutDialog(QWidget *context, Theme &theme);
