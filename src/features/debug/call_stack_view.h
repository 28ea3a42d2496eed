#pragma once

#include <QListWidget>

class DebugSession;
class Theme;

// The calls of the stopped program, innermost first: each row the function's
// name and line. A click selects that frame in the session, whose variables
// and line are then shown.
class CallStackView : public QListWidget
{
    Q_OBJECT

public:
    CallStackView(DebugSession &session, Theme &theme, QWidget *parent = nullptr);

private:
    void refill();
    void applyTheme();

    DebugSession &m_session;
    Theme &m_theme;
};
