#pragma once

#include <QPointer>
#include <QWidget>

class ConsoleLog;
class ConsoleView;
class ProjectService;
class QStackedWidget;
class QToolButton;
class TerminalManager;
class TerminalPanel;
class Theme;

enum class BottomPanelTab { terminal, output, debugConsole, problems };

// The panel below the editor: a tab bar (terminal, compile output, debug
// console, problems, and a close button) above the selected tab's content. It
// keeps no state of its own: the editor screen tells it which tab to show and
// owns the logs of the last compile and run, which the consoles follow. The
// terminal panel exists only while its tab is shown; the sessions live on in
// the terminal manager.
class BottomPanel : public QWidget
{
    Q_OBJECT

public:
    BottomPanel(TerminalManager &terminals, ProjectService &project, ConsoleLog &compileLog, ConsoleLog &runLog,
                Theme &theme, QWidget *parent = nullptr);

    void setActiveTab(BottomPanelTab tab);
    BottomPanelTab activeTab() const { return m_activeTab; }
    void setCompileBusy(bool busy);
    void setRunBusy(bool busy);
    // The console of a debug session, shown in the debug console tab instead
    // of the last run's output while showDebugSession is on.
    void setDebugSessionView(QWidget *view);
    void showDebugSession(bool show);
    bool isDebugSessionShown() const;
    // What the problems tab shows (the panel takes it), and how many problems
    // its label counts.
    void setProblemsView(QWidget *view);
    void setProblemCount(int count);

    QToolButton *tabButton(BottomPanelTab tab) const;
    QToolButton *closeButton() const { return m_close; }
    ConsoleView *outputConsole() const { return m_outputConsole; }
    ConsoleView *debugConsole() const { return m_debugConsole; }
    // The terminal panel while the terminal tab is shown, else nullptr.
    TerminalPanel *terminalPanel() const;

signals:
    void tabChanged(BottomPanelTab tab);
    void closeRequested();
    // A click on PATH:LINE:COLUMN in the output, the debug console or the terminal.
    void locationActivated(const QString &path, int line, int column);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyTheme();
    void styleTabs();
    void showContent();
    void dropTerminalPanel();

    TerminalManager &m_terminals;
    ProjectService &m_project;
    Theme &m_theme;
    BottomPanelTab m_activeTab = BottomPanelTab::terminal;
    QWidget *m_tabBar;
    QList<QToolButton *> m_tabButtons;
    QToolButton *m_close;
    QStackedWidget *m_content;
    QWidget *m_terminalSlot;
    QWidget *m_problemsSlot;
    ConsoleView *m_outputConsole;
    QStackedWidget *m_debugSlot;
    ConsoleView *m_debugConsole;
    QPointer<QWidget> m_debugSessionView;
    QPointer<TerminalPanel> m_terminalPanel;
};
