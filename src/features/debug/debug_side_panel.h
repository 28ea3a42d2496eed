#pragma once

#include "features/debug/debug_types.h"

#include <QWidget>

class CallStackView;
class DebugSession;
class QLabel;
class QSplitter;
class Theme;
class VariablesModel;
class VariablesView;
class WatchPanel;

// The column beside the editor while a program is debugged: what the
// session is doing, then the variables of the selected frame, the watch list
// and the call stack, one above the other. While the program runs the views
// keep the last stop's values, dimmed.
class DebugSidePanel : public QWidget
{
    Q_OBJECT

public:
    DebugSidePanel(DebugSession &session, Theme &theme, QWidget *parent = nullptr);

    QLabel *statusLabel() const { return m_status; }
    VariablesModel *variablesModel() const { return m_variablesModel; }
    VariablesView *variablesView() const { return m_variables; }
    WatchPanel *watchPanel() const { return m_watch; }
    CallStackView *callStack() const { return m_callStack; }

private:
    QWidget *section(const QString &title, QWidget *content);
    void showState();
    void applyTheme();

    DebugSession &m_session;
    Theme &m_theme;
    QString m_stopReason;
    QLabel *m_status;
    VariablesModel *m_variablesModel;
    VariablesView *m_variables;
    WatchPanel *m_watch;
    CallStackView *m_callStack;
    QSplitter *m_sections;
    QList<QLabel *> m_titles;
};
