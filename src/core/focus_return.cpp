#include "core/focus_return.h"

#include <QApplication>

FocusReturn::FocusReturn(QWidget *owner)
    : m_hadFocus(QApplication::focusWidget())
    , m_owner(owner)
{
}

// A closed dialog does not always hand the activation back to the window
// below it (on X11 without a window manager, never), and shortcuts work only
// in the active window.
void FocusReturn::giveBack() const
{
    if (m_hadFocus && m_hadFocus->isVisible() && m_hadFocus->isEnabled()) {
        m_hadFocus->window()->activateWindow();
        m_hadFocus->setFocus(Qt::OtherFocusReason);
    } else if (m_owner) {
        m_owner->window()->activateWindow();
    }
}
