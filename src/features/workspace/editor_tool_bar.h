#pragma once

#include <QWidget>

class CommandRegistry;
class QLabel;
class QToolButton;
class Theme;

// The top strip of the workspace: logo and title, then save, run and the
// terminal toggle (in the accent colour while the bottom panel is shown), each
// running its command of the registry.
class EditorToolBar : public QWidget
{
    Q_OBJECT

public:
    EditorToolBar(Theme &theme, CommandRegistry &commands, QWidget *parent = nullptr);

    void setTerminalVisible(bool visible);
    // While a run or compile is under way the play button stops it instead.
    void setBusy(bool busy);

private:
    QToolButton *addButton(const QString &objectName, const QString &tooltip);
    void applyTheme();

    Theme &m_theme;
    CommandRegistry &m_commands;
    bool m_terminalVisible = true;
    bool m_busy = false;
    QLabel *m_title;
    QToolButton *m_save;
    QToolButton *m_run;
    QToolButton *m_terminal;
};
