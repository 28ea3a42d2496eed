#include "core/zoom_wheel_listener.h"

#include "core/zoom_controller.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

ZoomWheelListener::ZoomWheelListener(ZoomController &zoom, QWidget *window)
    : QObject(window)
    , m_zoom(zoom)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool ZoomWheelListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    // An ignored wheel event travels on to the parents of the widget under the
    // pointer; count each event once.
    if (wheel == m_lastEvent && wheel->timestamp() == m_lastTimestamp)
        return false;
    m_lastEvent = wheel;
    m_lastTimestamp = wheel->timestamp();
    // Qt's y is positive when the wheel turns away from the user.
    const int dy = wheel->angleDelta().y();
    if (dy > 0)
        m_zoom.zoomIn();
    else if (dy < 0)
        m_zoom.zoomOut();
    return false;
}
