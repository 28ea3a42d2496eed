/*
 * Checks the zoom factor when it is changed by calls, by keys and by the wheel, and the theme that
 * scales with it. A controller starts at 1.0 unless given another value, moves in steps of about
 * 0.1 and sends changed only when the value really changes. The input tests attach ZoomShortcuts
 * or ZoomWheelListener to an outer widget and send the event to a child, so they also cover the
 * way the event takes.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "core/zoom_shortcuts.h"
#include "core/zoom_wheel_listener.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TstZoomController : public QObject
{
    Q_OBJECT

private slots:
    void tenStepsUpReachTheMaximum();
    void stepsDownAreNotRounded();
    void resetAtOneSendsNothing();
    void themeMetricsFollowTheFactor();
    void keys_data();
    void keys();
    void ctrlWheel_data();
    void ctrlWheel();
};

void TstZoomController::tenStepsUpReachTheMaximum()
{
    ZoomController zoom;
    QSignalSpy spy(&zoom, &ZoomController::changed);
    for (int i = 0; i < 10; ++i)
        zoom.zoomIn();
    QCOMPARE(zoom.value(), 2.0);
    QCOMPARE(spy.count(), 10);
    // At the maximum a further step gives back 2.0 and sends no signal, so the count stays at 10.
    QCOMPARE(zoom.zoomIn(), 2.0);
    QCOMPARE(spy.count(), 10);
}

void TstZoomController::stepsDownAreNotRounded()
{
    ZoomController zoom;
    for (int i = 0; i < 5; ++i)
        zoom.zoomOut();
    QCOMPARE(zoom.value(), 0.5000000000000001);
    // QCOMPARE compares doubles with a tolerance and would accept 0.5 above as well. Only this
    // exact comparison shows that the small excess from repeated subtraction is kept.
    QVERIFY(zoom.value() != 0.5);
    // A full step would lead to about 0.4, so this one ends at the minimum instead.
    QCOMPARE(zoom.zoomOut(), 0.5);
}

void TstZoomController::resetAtOneSendsNothing()
{
    ZoomController zoom;
    QSignalSpy spy(&zoom, &ZoomController::changed);
    QCOMPARE(zoom.reset(), 1.0);
    QCOMPARE(spy.count(), 0);
    zoom.zoomIn();
    zoom.reset();
    // One signal for the step up and one for the way back to 1.0.
    QCOMPARE(spy.count(), 2);
}

void TstZoomController::themeMetricsFollowTheFactor()
{
    ZoomController zoom;
    Theme theme(zoom);
    QSignalSpy spy(&theme, &Theme::changed);
    QCOMPARE(theme.px(220), 220);
    zoom.setValue(2.0);
    QCOMPARE(spy.count(), 1);
    // Sizes are multiplied by the factor: 220 becomes 440, and the 13 pixel font becomes 26.
    QCOMPARE(theme.px(220), 440);
    QCOMPARE(theme.uiFont(13).pixelSize(), 26);
    QCOMPARE(theme.codeFont(14).families().first(), Theme::codeFamily);
}

void TstZoomController::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 1.3;
    QTest::newRow("Ctrl+Shift+=") << int(Qt::Key_Equal) << int(ctrl | Qt::ShiftModifier) << 1.3;
    QTest::newRow("Ctrl+keypad +") << int(Qt::Key_Plus) << int(ctrl | Qt::KeypadModifier) << 1.3;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << 1.1;
    QTest::newRow("Ctrl+keypad -") << int(Qt::Key_Minus) << int(ctrl | Qt::KeypadModifier) << 1.1;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << 1.0;
    QTest::newRow("Ctrl+Alt+= does not zoom") << int(Qt::Key_Equal) << int(ctrl | Qt::AltModifier) << 1.2;
    QTest::newRow("= alone does not zoom") << int(Qt::Key_Equal) << int(Qt::NoModifier) << 1.2;
}

void TstZoomController::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, expected);
    // Starting from 1.2 keeps the four outcomes apart: 1.3 after a step up, 1.1 after a step down,
    // 1.0 after a reset and 1.2 when nothing happens.
    ZoomController zoom(1.2);
    QWidget window;
    auto *home = new QWidget(&window);
    auto *layout = new QVBoxLayout(home);
    auto *button = new QWidget(home);
    button->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(button);
    // The shortcuts belong to the page around the button, yet must work while the button has the
    // focus.
    new ZoomShortcuts(zoom, home);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(qFuzzyCompare(zoom.value(), expected));
}

void TstZoomController::ctrlWheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");
    // 120 is one notch of a common mouse wheel: Qt counts in eighths of a degree, and a notch is
    // 15 degrees.
    QTest::newRow("ctrl, away from the user") << 120 << int(Qt::ControlModifier) << 1.1;
    QTest::newRow("ctrl, towards the user") << -120 << int(Qt::ControlModifier) << 0.9;
    QTest::newRow("no ctrl") << 120 << int(Qt::NoModifier) << 1.0;
}

void TstZoomController::ctrlWheel()
{
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(double, expected);
    ZoomController zoom;
    QWidget window;
    auto *child = new QLineEdit(&window);
    new ZoomWheelListener(zoom, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWheelEvent wheel(QPointF(5, 5), child->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    // The event goes to the line edit although the listener was given the window, as when the
    // pointer is over a field.
    QApplication::sendEvent(child, &wheel);
    QVERIFY(qFuzzyCompare(zoom.value(), expected));
}

QTEST_MAIN(TstZoomController)
#include "tst_zoom_controller.moc"
