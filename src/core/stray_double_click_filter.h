#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A double click belongs to the widget that took its first click. When that
// click changes what lies under the pointer (a page opens, a tab closes and
// the next one slides in, a dialog goes), Qt still sends the second press as
// a double click to whatever is there now, which then acts on a click it
// never had the first half of. Such a stray double click is dropped here.
class StrayDoubleClickFilter : public QObject
{
    Q_OBJECT

public:
    // Filters every widget's mouse events from now on; owned by the application.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    QPointer<QWidget> m_pressed; // the widget the last press went to first
    quint64 m_pressTime = 0;
};
