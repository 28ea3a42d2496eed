/*
 * Shows toasts over a real window and checks their lifetime, colours, size and place. init()
 * builds the zoom controller, the window and its theme anew for every test, and cleanup() takes
 * them down. The tests call showFloatingSnackBar() and then reach the toast through
 * AppToast::active(). Those that wait for a toast to go hold it in a QPointer, which turns null
 * once the toast is deleted.
 */
#include "core/colors.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"

#include <QAbstractButton>
#include <QtTest>

using detail::AppToast;

class TstToast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSecondCallReplacesTheFirstAtOnce();
    void theCrossClosesWithTheHidingAnimation();
    void dismissesItselfAfterTwoSeconds();
    void errorToastIsRed();
    void longMessageIsCutAndNarrow_data();
    void longMessageIsCutAndNarrow();
    void sitsInTheBottomRightCorner();
    void staysPaintedWhileShown_data();
    void staysPaintedWhileShown();

private:
    QWidget *m_window = nullptr;
    ZoomController *m_zoom = nullptr;
};

void TstToast::init()
{
    m_zoom = new ZoomController;
    m_window = new QWidget;
    new Theme(*m_zoom, false, m_window);
    m_window->resize(800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TstToast::cleanup()
{
    // The window goes first, while the zoom controller its theme works from still exists.
    delete m_window;
    delete m_zoom;
}

void TstToast::aSecondCallReplacesTheFirstAtOnce()
{
    showFloatingSnackBar(m_window, QStringLiteral("पहिलो"));
    QPointer<AppToast> first = AppToast::active();
    QVERIFY(first);
    showFloatingSnackBar(m_window, QStringLiteral("दोस्रो"));
    // No event loop runs between the two calls, so the first toast must be deleted by the time the
    // second call returns. A hiding animation would leave it alive here.
    QVERIFY(!first);
    QCOMPARE(AppToast::active()->message(), QStringLiteral("दोस्रो"));
    QCOMPARE(m_window->findChildren<AppToast *>().size(), 1);
}

void TstToast::theCrossClosesWithTheHidingAnimation()
{
    showFloatingSnackBar(m_window, QStringLiteral("फाइल सुरक्षित गरियो"));
    QPointer<AppToast> toast = AppToast::active();
    auto *cross = toast->findChild<QAbstractButton *>(QStringLiteral("toastClose"));
    QTest::mouseClick(cross, Qt::LeftButton);
    QVERIFY(toast->isDismissing());
    QVERIFY(toast); // still hiding
    QTest::mouseClick(cross, Qt::LeftButton); // a second click changes nothing
    QTRY_VERIFY_WITH_TIMEOUT(!toast, 1000);
    QVERIFY(!AppToast::active());
}

void TstToast::dismissesItselfAfterTwoSeconds()
{
    showFloatingSnackBar(m_window, QStringLiteral("संदेश"));
    QPointer<AppToast> toast = AppToast::active();
    // After 1500 ms the toast must still be fully there. The check below then allows 2000 ms more
    // for the two seconds to run out and the hiding to finish.
    QTest::qWait(1500);
    QVERIFY(toast && !toast->isDismissing());
    QTRY_VERIFY_WITH_TIMEOUT(!toast, 2000);
}

void TstToast::errorToastIsRed()
{
    showFloatingSnackBar(m_window, QStringLiteral("फाइल सुरक्षित गर्न सकिएन"), true);
    QCOMPARE(AppToast::active()->background(), colors::of(0xFFD32F2F));
    // Called without the error flag, the next toast has the accent colour again: the red does not
    // carry over.
    showFloatingSnackBar(m_window, QStringLiteral("फाइल सुरक्षित गरियो"));
    QCOMPARE(AppToast::active()->background(), colors::of(colors::accent));
}

void TstToast::longMessageIsCutAndNarrow_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("zoom 1.0") << 1.0;
    QTest::newRow("zoom 2.0") << 2.0;
}

void TstToast::longMessageIsCutAndNarrow()
{
    QFETCH(double, factor);
    m_zoom->setValue(factor);
    // Wide enough that the card's own limit, 720 pixels at zoom 2.0, decides the width and not the
    // window.
    m_window->resize(1800, 900);
    const QString message = QString(QStringLiteral("धेरै लामो सन्देश ")).repeated(20);
    showFloatingSnackBar(m_window, message);
    AppToast *toast = AppToast::active();
    // 0x2026 is the ellipsis character that marks a cut text.
    QVERIFY(toast->shownText().endsWith(QChar(0x2026)));
    QVERIFY(toast->shownText().size() < message.size());
    const QRect card = toast->cardGeometry();
    QVERIFY(card.width() <= qRound(360 * factor));
    // The lower bound shows that the text is not cut much earlier than needed: at zoom 2.0 the
    // card is wider than 600 and at most 720 pixels.
    QVERIFY(card.width() > qRound(300 * factor));
}

void TstToast::sitsInTheBottomRightCorner()
{
    showFloatingSnackBar(m_window, QStringLiteral("छोटो"));
    AppToast *toast = AppToast::active();
    // Measured once showMs has passed, with 50 ms to spare, and before the toast starts to leave.
    QTest::qWait(AppToast::showMs + 50);
    QVERIFY(!toast->isDismissing());
    const QRect onWindow = toast->cardGeometry().translated(toast->pos());
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. In the 800 by 600
    // window the card's edges lie at 784 and 580.
    QCOMPARE(onWindow.right() + 1, m_window->width() - 16);
    QCOMPARE(onWindow.bottom() + 1, m_window->height() - 20);
}

namespace {

// A message handler is a plain function and can capture nothing, so it collects into this list.
QStringList painterWarnings;

void collectPainterWarnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("QPainter")) || message.contains(QLatin1String("Painter not active")))
        painterWarnings.append(message);
}

} // namespace

void TstToast::staysPaintedWhileShown_data()
{
    QTest::addColumn<bool>("isError");
    QTest::newRow("accent") << false;
    QTest::newRow("error") << true;
}

// Between fading in and fading out the card is painted in full colour, and
// painting it never trips over nested effects.
void TstToast::staysPaintedWhileShown()
{
    QFETCH(bool, isError);
    // The list outlives a data row, so warnings of the row before are dropped first.
    painterWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectPainterWarnings);
    showFloatingSnackBar(m_window, QStringLiteral("फाइल सुरक्षित गरियो"), isError);
    AppToast *toast = AppToast::active();
    QTest::qWait(1000);
    const QImage shown = m_window->grab().toImage();
    // The handler holds for the whole process. It is put back before the first check, because a
    // failing check returns from the function at once.
    qInstallMessageHandler(previous);
    QVERIFY2(painterWarnings.isEmpty(), qPrintable(painterWarnings.join(u'\n')));
    // cardGeometry() is relative to the toast, while the grabbed picture is relative to the
    // window.
    const QRect card = toast->cardGeometry().translated(toast->pos());
    // Inside the card, left of the text and clear of the rounded corners.
    const QPoint probe(card.left() + 6, card.center().y());
    QCOMPARE(shown.pixelColor(probe), toast->background());
}

QTEST_MAIN(TstToast)
#include "tst_toast.moc"
