/*
 * Drives the problem list widget over a real model, zoom controller and theme. One test turns a
 * mouse click on a row into the signal that asks for a place; the other checks that a label shows
 * while the model is empty and gives way to the list once it is not.
 */
#include "features/lsp/problems_view.h"

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/lsp/problems_model.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

class TstProblemsView : public QObject
{
    Q_OBJECT

private slots:
    void aClickAsksForThePlace();
    void saysSoWhileThereAreNone();
};

void TstProblemsView::aClickAsksForThePlace()
{
    ZoomController zoom;
    Theme theme(zoom);
    ProblemsModel model;
    model.setDiagnostics(QStringLiteral("/p/क.tvk"), {{{{0, 4}, {0, 5}}, QStringLiteral("पहिलो"), 1}});
    model.setDiagnostics(QStringLiteral("/p/ख.tvk"), {{{{2, 7}, {2, 9}}, QStringLiteral("दोस्रो"), 1}});
    ProblemsView view(model, theme);
    view.resize(600, 200);
    view.show();
    // The row needs its real geometry before visualRect() is asked for it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy asked(&view, &ProblemsView::locationActivated);
    const QRect second = view.list()->visualRect(model.index(1));
    // visualRect() is in viewport coordinates, so the click goes to the viewport.
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(asked.size(), 1);
    // The stored 2:7 goes out counted from one, as 3 and 8.
    QCOMPARE(asked.first(), (QVariantList{QStringLiteral("/p/ख.tvk"), 3, 8}));
}

void TstProblemsView::saysSoWhileThereAreNone()
{
    ZoomController zoom;
    Theme theme(zoom);
    ProblemsModel model;
    ProblemsView view(model, theme);
    view.show();
    QVERIFY(view.emptyLabel()->isVisible());
    model.setDiagnostics(QStringLiteral("/p/क.tvk"), {{{{0, 4}, {0, 5}}, QStringLiteral("पहिलो"), 1}});
    QVERIFY(view.list()->isVisible());
    QVERIFY(!view.emptyLabel()->isVisible());
    model.removeFile(QStringLiteral("/p/क.tvk"));
    QVERIFY(view.emptyLabel()->isVisible());
}

QTEST_MAIN(TstProblemsView)
#include "tst_problems_view.moc"
