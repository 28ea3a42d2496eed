#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;
class Theme;

namespace detail {
class EditorTab;
} // namespace detail

// What the tab strip shows for one open file.
struct EditorTabInfo
{
    QString name;
    QString path;
    bool active = false;
    bool dirty = false;
    friend bool operator==(const EditorTabInfo &, const EditorTabInfo &) = default;
};

// The strip of open files above the editor, scrolling horizontally (also by
// the wheel), the active tab always scrolled into view. A click selects a tab;
// a right click or a click on its mark (the unsaved dot or the close cross)
// closes it. Long names are cut in the middle, the full path is the tooltip.
// It takes no room while no file is open.
//
// setTabs changes only the tabs that differ: a keystroke that makes a file
// dirty repaints that one tab's mark and leaves the others alone.
class EditorTabBar : public QScrollArea
{
    Q_OBJECT

public:
    // Names longer than about this many characters are cut in the middle.
    static constexpr int maxNameCharacters = 24;

    explicit EditorTabBar(Theme &theme, QWidget *parent = nullptr);

    void setTabs(const QList<EditorTabInfo> &tabs);
    QList<EditorTabInfo> tabs() const { return m_tabs; }
    // The widget of the tab with that path, or nullptr.
    QWidget *tabWidget(const QString &path) const;

signals:
    void selectRequested(const QString &path);
    void closeRequested(const QString &path);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    detail::EditorTab *createTab(const EditorTabInfo &info);
    void placeTab(detail::EditorTab *tab, int index);
    void scheduleRevealActiveTab();
    void revealActiveTab();
    void applyTheme();

    Theme &m_theme;
    QList<EditorTabInfo> m_tabs;
    // In strip order, one per entry of m_tabs.
    QList<detail::EditorTab *> m_tabWidgets;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    bool m_revealPending = false;
};
