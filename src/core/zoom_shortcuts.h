#pragma once

#include <QObject>

class QWidget;
class ZoomController;

// Binds the zoom keys (Ctrl+=, Ctrl+Shift+=, Ctrl+keypad +, Ctrl+-, Ctrl+keypad -,
// Ctrl+0, Ctrl+keypad 0) while the keyboard focus lies inside the home widget.
// Keys that a text field handles itself do not reach them.
class ZoomShortcuts : public QObject
{
    Q_OBJECT

public:
    ZoomShortcuts(ZoomController &zoom, QWidget *home);
};
