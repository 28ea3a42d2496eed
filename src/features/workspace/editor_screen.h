#pragma once

#include "core/app_services.h"
#include "features/run/bottom_panel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class BottomPanel;
class BreakpointStore;
class CodeEditor;
class CommandRegistry;
class CompilerJob;
class ConsoleLog;
class DebugConsole;
class DebugController;
class DebugSession;
class DebugSidePanel;
class EditorStatusBar;
class EditorTabBar;
class EditorToolBar;
class EmptyEditorState;
class FindBar;
class FindSession;
class HighlightController;
class IdeMenuBar;
class LanguageFeatures;
class ProjectExplorerController;
class QKeyEvent;
class QLabel;
class QStackedWidget;
class QTextDocument;
class QVBoxLayout;
class TerminalManager;
class TextBuffer;

// The home view: the welcome page while no project is open, otherwise the
// workspace (tool bar, menu bar, explorer, find bar, tabs, editor, bottom
// panel, status bar). Every workspace command is a member of this screen; the
// key table, the bars, the menus and the explorer only call them.
class EditorScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EditorScreen(AppServices services, QWidget *parent = nullptr);
    ~EditorScreen() override;

    // Asks before dirty buffers are dropped (the discard dialog); calls done(true) to go on.
    void confirmDiscardChanges(std::function<void(bool)> done);
    bool hasUnsavedChanges() const;

    HighlightController &editorController() const { return *m_editorController; }
    ProjectExplorerController &explorerController() const { return *m_explorerController; }
    // The code editor of the active tab, else nullptr. Each open tab has its
    // own, made when the tab is shown; only the tabs shown last keep theirs.
    CodeEditor *codeEditor() const { return m_codeEditor; }
    static constexpr qsizetype keptEditors = 4;
    bool showBottomPanel() const { return m_showBottomPanel; }
    BottomPanelTab bottomTab() const { return m_bottomTab; }
    TerminalManager &terminalManager() const { return *m_terminalManager; }
    DebugSession &debugSession() const { return *m_debugSession; }
    BreakpointStore &breakpoints() const { return *m_breakpoints; }
    LanguageFeatures &languageFeatures() const { return *m_language; }
    int caretLine() const { return m_caretLine; }
    int caretColumn() const { return m_caretColumn; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class TstEditorScreen;
    friend class TstEditorScreenFind;
    friend class TstEditorScreenRun;
    friend class TstEditorScreenDebug;
    friend class TstEditorScreenLanguage;
    friend class TstEditorScreenTabs;

    // --- layout ---
    void ensureWorkspace();
    void prepareWorkspace();
    void buildWorkspacePiece();
    void buildBars();
    void assembleWorkspace();
    QWidget *buildEditorColumn();
    QWidget *createWelcomePage();
    QWidget *createExplorer();
    BottomPanel *createBottomPanel(QWidget *parent);
    void registerCommands();
    void rebuild();
    void updateCommandState();
    void showEditorIfTabActive();
    CodeEditor *editorFor(QTextDocument &document);
    void dropEditorsOfClosedTabs();
    void dropEditor(CodeEditor *editor);
    void takeFocusIfNobodyHasIt();
    void focusEditor();
    void typeInEditor(const QKeyEvent &event);
    void giveKeysToEditor();
    void setPartVisible(QWidget *part, bool visible);
    void showCaretPosition();
    void applyTheme();

    // --- tabs and buffers ---
    void showFileState(const TextBuffer *buffer);
    void switchToTab(const QString &path);
    void openLocation(const QString &path, int line, int column);
    void closeTab(const QString &path);
    void closeActiveTab();
    void cycleTabs(bool forward);
    void onEditorValueChanged();
    void onFileChangedOnDisk(const QString &path, bool dirty);
    void saveFile();

    // --- project level ---
    void openProject();
    void newProject();
    void goHome();
    void openSamples();
    void newFile();
    void newFolder();
    QString createTargetDir() const;
    void quickOpen();
    void showCommandPalette(const QString &initialQuery = QString());
    void showAbout();
    void renameSelectedNode();
    void deleteSelectedNode();

    // --- editing ---
    enum class EditIntent { undo, redo, cut, copy, paste, selectAll };
    void dispatchEditIntent(EditIntent intent);
    void openFind(bool replace);
    void showGoToLineDialog();
    void toggleLineComment();

    // --- build and run, bottom panel ---
    std::optional<QString> activeTarvikSource(const QString &refusal);
    void compileCode();
    void runCode();
    void stopRun();
    void runInTerminal();
    void watchActiveSession();
    bool isBusy() const;
    void setShowBottomPanel(bool show);
    void toggleBottomPanel();
    void showBottomTab(BottomPanelTab tab);
    void updateBottomPanel();

    // --- debugging ---
    void ensureDebugPanel();
    void debugCode();
    void toggleBreakpoint();
    void showDebugLocation(const QString &path, int line);
    void showDebugConsole();
    void onDebugStateChanged();
    void followProjectForBreakpoints();

    AppServices m_services;
    HighlightController *m_editorController;
    ProjectExplorerController *m_explorerController;
    TerminalManager *m_terminalManager;
    DebugSession *m_debugSession;
    BreakpointStore *m_breakpoints;
    DebugController *m_debug;
    CommandRegistry *m_commands;
    LanguageFeatures *m_language;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_explorer = nullptr;
    QWidget *m_welcomePage = nullptr;
    QWidget *m_workspace = nullptr;           // once all its pieces are made and put together
    QWidget *m_unfinishedWorkspace = nullptr; // while its pieces are being made
    QWidget *m_editorColumn = nullptr;
    int m_workspacePiecesBuilt = 0;
    QTimer m_workspaceBuilder;
    EditorToolBar *m_toolBar = nullptr;
    IdeMenuBar *m_menuBar = nullptr;
    FindBar *m_findBar = nullptr;
    FindSession *m_find = nullptr;
    EditorTabBar *m_tabBar = nullptr;
    QLabel *m_fileNotice = nullptr;
    QStackedWidget *m_editorArea = nullptr;
    EmptyEditorState *m_emptyState = nullptr;
    QList<CodeEditor *> m_editors;          // of the tabs shown last, the most recent last
    CodeEditor *m_codeEditor = nullptr;     // the active tab's
    BottomPanel *m_bottomPanel = nullptr;
    QWidget *m_debugRow = nullptr;          // the editor area, and the debugger's panel once debugging started
    DebugSidePanel *m_debugPanel = nullptr;
    DebugConsole *m_debugConsole = nullptr;
    EditorStatusBar *m_statusBar = nullptr;

    bool m_showBottomPanel = true;
    BottomPanelTab m_bottomTab = BottomPanelTab::terminal;
    // What the last compile and the last run printed, as they print it.
    ConsoleLog *m_compileLog;
    bool m_isCompiling = false;
    ConsoleLog *m_runLog;
    bool m_isRunning = false;
    QPointer<CompilerJob> m_compileJob;
    QPointer<CompilerJob> m_runJob;
    int m_caretLine = 1;
    int m_caretColumn = 1;
};
