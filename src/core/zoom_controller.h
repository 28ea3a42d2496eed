#pragma once

#include <QObject>

// The interface zoom factor: 0.5 to 2.0 in unrounded steps of 0.1.
class ZoomController : public QObject
{
    Q_OBJECT

public:
    static constexpr double minimum = 0.5;
    static constexpr double maximum = 2.0;
    static constexpr double step = 0.1;
    static constexpr double resetValue = 1.0;

    explicit ZoomController(double value = resetValue, QObject *parent = nullptr);

    double value() const { return m_value; }
    // Notifies only when the value differs from the current one.
    void setValue(double value);

    double zoomIn();
    double zoomOut();
    double reset();

signals:
    void changed();

private:
    double m_value;
};
