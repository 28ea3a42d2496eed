/*
 * Keeps one zoom factor, which every change reaches through setValue(); the steps clamp to the
 * limits, so zooming in at 2.0 changes nothing and emits nothing.
 */
#include "core/zoom_controller.h"

#include <algorithm>

ZoomController::ZoomController(double value, QObject *parent)
    : QObject(parent)
    , m_value(value)
{
}

void ZoomController::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

double ZoomController::zoomIn()
{
    setValue(std::clamp(m_value + step, minimum, maximum));
    return m_value;
}

double ZoomController::zoomOut()
{
    setValue(std::clamp(m_value - step, minimum, maximum));
    return m_value;
}

double ZoomController::reset()
{
    setValue(resetValue);
    return m_value;
}
