#pragma once

#include <QObject>

class ZoomController;

// Turns Ctrl + mouse wheel anywhere over the watched window into zoom steps.
// It only observes: the wheel event still reaches the views under the pointer.
class ZoomWheelListener : public QObject
{
    Q_OBJECT

public:
    ZoomWheelListener(ZoomController &zoom, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZoomController &m_zoom;
    QWidget *m_window;
    const QEvent *m_lastEvent = nullptr;
    quint64 m_lastTimestamp = 0;
};
