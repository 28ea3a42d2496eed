#pragma once

#include <QWidget>

class CommandRegistry;
class QLabel;
class QToolButton;
class Theme;

// The top strip of the workspace: logo and title, then save, run, debug and
// the terminal toggle (in the accent colour while the bottom panel is shown),
// each running its command of the registry. While a program is debugged the
// debugger's buttons stand before them: continue, step over, into and out
// (usable while the program is stopped) and stop; the debug button stays in
// its place, unusable, so that no button moves under a second click.
class EditorToolBar : public QWidget
{
    Q_OBJECT

public:
    EditorToolBar(Theme &theme, CommandRegistry &commands, QWidget *parent = nullptr);

    void setTerminalVisible(bool visible);
    // While a run or compile is under way the play button stops it instead.
    void setBusy(bool busy);
    void setDebugState(bool active, bool paused);
    QToolButton *button(const QString &objectName) const;

private:
    QToolButton *addButton(const QString &objectName, const QString &tooltip);
    QToolButton *addCommandButton(const QString &objectName, const QString &command, const QString &tooltip);
    void applyTheme();

    Theme &m_theme;
    CommandRegistry &m_commands;
    bool m_terminalVisible = true;
    bool m_busy = false;
    QLabel *m_title;
    QToolButton *m_save;
    QToolButton *m_run;
    QToolButton *m_debug;
    QToolButton *m_terminal;
    QWidget *m_debugButtons;
    QList<QToolButton *> m_stepButtons;
    QToolButton *m_debugStop;
};
