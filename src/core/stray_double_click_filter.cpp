#include "core/stray_double_click_filter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void StrayDoubleClickFilter::install()
{
    qApp->installEventFilter(new StrayDoubleClickFilter(qApp));
}

// A press that a widget leaves unhandled goes on to its parents as the same
// press (same time stamp): the first widget it reached is the one clicked.
// The double click travels the same way, so it may reach that widget or one
// of its parents; anything else is stray.
bool StrayDoubleClickFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        const quint64 time = static_cast<QMouseEvent *>(event)->timestamp();
        if (time != m_pressTime || !m_pressed) {
            m_pressTime = time;
            m_pressed = widget;
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    return !m_pressed || (widget != m_pressed && !widget->isAncestorOf(m_pressed));
}
