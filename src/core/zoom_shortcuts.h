#pragma once

#include <QObject>

class QWidget;
class ZoomController;

// Binds the zoom keys (Ctrl+=, Ctrl+Shift+=, Ctrl+keypad +, Ctrl+-, Ctrl+keypad -,
// Ctrl+0, Ctrl+keypad 0) while the keyboard focus lies inside the home widget.
// Keys that a text field handles itself do not reach them; Ctrl with a keypad
// key is never text, so those reach them from a text field too.
class ZoomShortcuts : public QObject
{
    Q_OBJECT

public:
    ZoomShortcuts(ZoomController &zoom, QWidget *home);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_home;
};
