#include "core/stray_double_click_filter.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QtTest>

class TstStrayDoubleClickFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void doubleClickReachesTheClickedWidget();
    void doubleClickGoesOnToTheClickedWidgetsParent();
    void doubleClickOnAnotherWidgetIsDropped_data();
    void doubleClickOnAnotherWidgetIsDropped();
};

namespace {

// Takes every press and counts the double clicks it gets.
class Target : public QWidget
{
public:
    using QWidget::QWidget;
    int doubleClicks = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        ++doubleClicks;
        event->accept();
    }
};

struct TwoTargets
{
    QWidget window;
    Target *first = new Target(&window);
    Target *second = new Target(&window);

    TwoTargets()
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(first);
        row->addWidget(second);
        window.resize(200, 100);
        window.show();
    }
};

// As the window system sends a double click: press, release, then the second
// press as a double-click event, and its release.
void firstClick(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void secondClick(QWidget *widget)
{
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

} // namespace

void TstStrayDoubleClickFilter::initTestCase()
{
    StrayDoubleClickFilter::install();
}

void TstStrayDoubleClickFilter::doubleClickReachesTheClickedWidget()
{
    TwoTargets targets;
    firstClick(targets.first);
    secondClick(targets.first);
    QCOMPARE(targets.first->doubleClicks, 1);
}

void TstStrayDoubleClickFilter::doubleClickGoesOnToTheClickedWidgetsParent()
{
    TwoTargets targets;
    // A plain widget takes no clicks: they go on to the target around it.
    auto *inner = new QWidget(targets.first);
    inner->resize(20, 20);
    inner->show();
    firstClick(inner);
    secondClick(inner);
    QCOMPARE(targets.first->doubleClicks, 1);
}

void TstStrayDoubleClickFilter::doubleClickOnAnotherWidgetIsDropped_data()
{
    QTest::addColumn<bool>("firstGoes");
    // The first click changed the page: the clicked widget is still there.
    QTest::newRow("clicked widget hidden") << false;
    // The first click closed what it was on: the next one slid in.
    QTest::newRow("clicked widget deleted") << true;
}

void TstStrayDoubleClickFilter::doubleClickOnAnotherWidgetIsDropped()
{
    QFETCH(bool, firstGoes);
    TwoTargets targets;
    firstClick(targets.first);
    if (firstGoes)
        delete targets.first;
    else
        targets.first->hide();
    secondClick(targets.second);
    QCOMPARE(targets.second->doubleClicks, 0);

    // A double click of its own still reaches it.
    firstClick(targets.second);
    secondClick(targets.second);
    QCOMPARE(targets.second->doubleClicks, 1);
}

QTEST_MAIN(TstStrayDoubleClickFilter)
#include "tst_stray_double_click_filter.moc"
