#include "core/current_page_stack.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

class TstCurrentPageStack : public QObject
{
    Q_OBJECT

private slots:
    void roomFollowsThePageShown();
    void givenMinimumWinsOverTheHint();
};

// A hidden page as tall as the empty editor's picture at the largest zoom
// must not hold the window to its height; shown, it must.
void TstCurrentPageStack::roomFollowsThePageShown()
{
    QWidget window;
    auto *stack = new CurrentPageStack(&window);
    (new QVBoxLayout(&window))->addWidget(stack);
    auto *small = new QWidget;
    small->setMinimumSize(100, 40);
    auto *tall = new QWidget;
    tall->setMinimumSize(300, 400);
    stack->addWidget(small);
    stack->addWidget(tall);
    window.show();

    QVERIFY(window.minimumSizeHint().height() < 100);
    QVERIFY(window.minimumSizeHint().width() < 300);
    stack->setCurrentWidget(tall);
    QTRY_VERIFY(window.minimumSizeHint().height() >= 400);
    QVERIFY(window.minimumSizeHint().width() >= 300);
    stack->setCurrentWidget(small);
    QTRY_VERIFY(window.minimumSizeHint().height() < 100);
}

// A view that scrolls may be let shrink below the minimum it hints, which
// keeps its scroll bars whole; the stack must not hold it to the hint.
void TstCurrentPageStack::givenMinimumWinsOverTheHint()
{
    CurrentPageStack stack;
    auto *view = new QPlainTextEdit;
    stack.addWidget(view);
    view->setMinimumHeight(10);
    QVERIFY(view->minimumSizeHint().height() > 10);
    QCOMPARE(stack.minimumSizeHint().height(), 10);
}

QTEST_MAIN(TstCurrentPageStack)
#include "tst_current_page_stack.moc"
