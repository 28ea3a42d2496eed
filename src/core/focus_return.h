#pragma once

#include <QPointer>
#include <QWidget>

// Remembers which widget has the keyboard focus before a dialog or picker
// opens over owner, so that the focus can go back there once it has closed.
class FocusReturn
{
public:
    explicit FocusReturn(QWidget *owner);

    // Activates the window again and focuses the remembered widget, if it is
    // still shown; otherwise only activates the owner's window.
    void giveBack() const;

private:
    QPointer<QWidget> m_hadFocus;
    QPointer<QWidget> m_owner;
};
