/*
 * Lays out a FindBar inside a real, exposed window at a wide and a narrow width and checks the
 * resulting geometry. Each test gets a fresh window, theme and bar from init(), then goes through
 * showBar(), which must run before anything is measured because sizes settle only once the window
 * is shown. The replace bar may grow by a row when space runs out, while the find-only bar must
 * keep its height.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/editor/find_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstFindBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replaceRowWrapsInsteadOfCuttingItsButtons_data();
    void replaceRowWrapsInsteadOfCuttingItsButtons();
    void findOnlyBarStaysOneLineHighWhenNarrow();

private:
    void showBar(int width, bool replaceMode);

    ZoomController *m_zoom = nullptr;
    QWidget *m_window = nullptr;
    FindBar *m_bar = nullptr;
};

void TstFindBar::init()
{
    m_zoom = new ZoomController;
    m_window = new QWidget;
    auto *theme = new Theme(*m_zoom, false, m_window);
    m_bar = new FindBar(*theme, m_window);
}

void TstFindBar::cleanup()
{
    // The window goes first: it is the parent given to the theme and the bar, and the theme was
    // built on the zoom controller.
    delete m_window;
    delete m_zoom;
}

void TstFindBar::showBar(int width, bool replaceMode)
{
    m_bar->setState(replaceMode, 0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The height hint can depend on the width. This first resize sets the width, the events let
    // the layout react, and the second resize applies the hint that then holds.
    m_bar->resize(width, m_bar->sizeHint().height());
    QCoreApplication::processEvents();
    m_bar->resize(width, m_bar->sizeHint().height());
}

void TstFindBar::replaceRowWrapsInsteadOfCuttingItsButtons_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("the editor column of a wide window") << 1040 << true;
    QTest::newRow("half of a small laptop's screen") << 460 << false;
}

void TstFindBar::replaceRowWrapsInsteadOfCuttingItsButtons()
{
    QFETCH(int, width);
    QFETCH(bool, oneLine);
    showBar(width, true);
    QLineEdit *find = m_bar->findField();
    QLineEdit *replace = m_bar->replaceField();

    for (QPushButton *button : m_bar->findChildren<QPushButton *>())
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    // Both tops are mapped into the bar's coordinates, so they compare correctly even if the
    // fields sit in different nested widgets.
    const int findTop = find->mapTo(m_bar, QPoint()).y();
    const int replaceTop = replace->mapTo(m_bar, QPoint()).y();
    if (oneLine) {
        QCOMPARE(replaceTop, findTop);
        QCOMPARE(find->width(), 200);
        QCOMPARE(replace->width(), 160);
    } else {
        QVERIFY(replaceTop >= findTop + find->height());
    }
}

void TstFindBar::findOnlyBarStaysOneLineHighWhenNarrow()
{
    showBar(1040, false);
    const int oneLineHeight = m_bar->sizeHint().height();
    showBar(460, false);
    QCOMPARE(m_bar->sizeHint().height(), oneLineHeight);
}

QTEST_MAIN(TstFindBar)
#include "tst_find_bar.moc"
