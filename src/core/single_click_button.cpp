#include "core/single_click_button.h"

#include <QAbstractButton>
#include <QEvent>

void SingleClickButton::install(QAbstractButton *button)
{
    button->installEventFilter(new SingleClickButton(button));
}

SingleClickButton::SingleClickButton(QAbstractButton *button)
    : QObject(button)
{
}

// The second press of a double click reaches a button as a double-click
// event, which Qt takes as a press; without it the release clicks nothing.
bool SingleClickButton::eventFilter(QObject *, QEvent *event)
{
    return event->type() == QEvent::MouseButtonDblClick;
}
