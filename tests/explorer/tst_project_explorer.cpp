/*
 * Exercises the project explorer widget with simulated mouse input and service calls, then checks
 * the rows, pages, tabs and pixels that result. Each test builds its own ExplorerFixture from
 * relative paths, where a trailing slash stands for a folder, and checks f.ready before touching
 * anything else. Input goes to the tree's viewport or a tool button, and results are read back
 * from the view, the model behind it and the project service. State that settles in the event loop
 * is polled with the QTRY macros, while state that must hold at once is checked directly.
 */
#include "core/busy_indicator.h"
#include "core/colors.h"
#include "explorer_fixture.h"
#include "features/explorer/project_tree_delegate.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The rows the tree shows, top to bottom, as "depth:name" ("#" for the root drop zone).
QStringList shownRows(const ProjectTreeView &tree)
{
    // Walks the view with indexBelow, which skips the children of closed folders, so the list
    // holds what a user could scroll to and not the whole model. The walk ends when indexBelow
    // returns an invalid index after the last row.
    QStringList rows;
    for (QModelIndex index = tree.model()->index(0, 0); index.isValid(); index = tree.indexBelow(index)) {
        // The drop zone is tested first because it is a row of the same model but is reported by
        // its kind, not by depth and name.
        if (tree.treeModel().rowKind(index) == ProjectTreeModel::RowKind::rootDropZone)
            rows.append(QStringLiteral("#"));
        else
            rows.append(index.data(ProjectTreeModel::DepthRole).toString() + QLatin1Char(':') + index.data().toString());
    }
    return rows;
}

// The x positions in a painted image whose pixels in row y carry the guide-line colour.
QList<int> guideColumns(const QImage &image, int y)
{
    // The comparison is exact, so a blended or half-transparent pixel does not count as a guide
    // line. The row y must lie inside the image.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == colors::of(colors::divider))
            columns.append(x);
    }
    return columns;
}

// Builds a project much taller than the view: f00 to f39 and w00 to w39 make 80 folders, and m1
// sorts between the two groups. A row inside m1 therefore has about 40 rows above it and 40 below,
// enough room to scroll it to any height in the view.
QStringList deepProject()
{
    QStringList entries;
    for (int i = 0; i < 40; ++i) {
        // The number is padded to two digits, so 7 gives "f07" and the names sort in numeric
        // order.
        entries.append(QStringLiteral("f%1/").arg(i, 2, 10, QLatin1Char('0')));
        entries.append(QStringLiteral("w%1/").arg(i, 2, 10, QLatin1Char('0')));
    }
    entries << QStringLiteral("m1/m2/m3/deep.tvk") << QStringLiteral("m1/other.tvk") << QStringLiteral("main.tvk");
    return entries;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test it is named after. The class holds no members, so the tests share no widget or project
// state.
class TstProjectExplorer : public QObject
{
    Q_OBJECT

private slots:
    void noProjectShowsOnlyTheTabsAndTheMessage();
    void emptyProjectShowsTheChip();
    void theChipOpensACreationInTheRoot();
    void headerShowsTheProjectName();
    void rowsComeInScanOrderWithTheirDepth();
    void clickingAFolderTogglesAndSelectsIt();
    void clickingAFileOpensItsTab();
    void doubleClickOnALowRowOpensThatFile();
    void loadingShowsUntilTheTreeArrives();
    void guideLinesSitAtTheRightEdgeOfEachStep_data();
    void guideLinesSitAtTheRightEdgeOfEachStep();
    void everyFileRowShowsTheLogo();
    void rowsScaleWithTheZoom();
    void selectionIsKeptByPathAfterARescan();
    void expansionAndScrollSurviveARescan();
    void hoverButtonsAppearOnFolderRowsOnly();
    void revealOpensTheFoldersAndScrollsOnce();
    void collapseAllClosesEverythingAndTheRevealReopensTheSelectedFile();
    void homeTabAsksToGoHome();
};

void TstProjectExplorer::noProjectShowsOnlyTheTabsAndTheMessage()
{
    // The false argument leaves the project unopened, so the explorer has no root to show.
    ExplorerFixture f({}, false);
    QVERIFY(f.ready);
    auto *body = f.explorer->findChild<QStackedWidget *>();
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("noProjectPage"));
    QVERIFY(body->currentWidget()->findChild<QLabel *>()); // icon and message
    // isVisibleTo asks about the button relative to the explorer, so the check cannot pass merely
    // because the window itself is not on screen.
    QVERIFY(!f.toolButton(QStringLiteral("refreshButton"))->isVisibleTo(f.explorer));
    QVERIFY(f.toolButton(QStringLiteral("homeTab"))->isVisible());
    QVERIFY(f.toolButton(QStringLiteral("explorerTab"))->isVisible());
}

void TstProjectExplorer::emptyProjectShowsTheChip()
{
    // Both folders exist on disk but the scan leaves them out, so a project holding nothing else
    // counts as empty.
    ExplorerFixture f({QStringLiteral(".git/"), QStringLiteral("build/")});
    QVERIFY(f.ready);
    auto *body = f.explorer->findChild<QStackedWidget *>();
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("emptyProjectArea"));
    auto *chip = f.toolButton(QStringLiteral("createFileChip"));
    QVERIFY(chip->isVisible());
    QCOMPARE(chip->text(), QStringLiteral("फाइल बनाउनुहोस्"));
    QVERIFY(f.toolButton(QStringLiteral("refreshButton"))->isVisible());
}

void TstProjectExplorer::theChipOpensACreationInTheRoot()
{
    ExplorerFixture f({});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(QStringLiteral("createFileChip")), Qt::LeftButton);
    auto *body = f.explorer->findChild<QStackedWidget *>();
    // The creation row is part of the tree, so starting one has to swap the chip's page for the
    // tree even though there are no entries. Escape swaps it back, because the project is still
    // empty.
    QCOMPARE(body->currentWidget(), f.tree());
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.root));
    // The field appears and takes the focus later, and createField() is null until then, hence the
    // null test before hasFocus() on each poll.
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    QTest::keyClick(f.createField(), Qt::Key_Escape);
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("emptyProjectArea"));
}

void TstProjectExplorer::headerShowsTheProjectName()
{
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    auto *name = f.explorer->findChild<QLabel *>(QStringLiteral("projectName"));
    QCOMPARE(name->text(), QDir(f.root).dirName());
    QVERIFY(name->isVisible());
}

void TstProjectExplorer::rowsComeInScanOrderWithTheirDepth()
{
    // The entries are given out of order, so the expected order can come only from the scan:
    // folders before files, then by name without regard to case. A plain byte comparison would put
    // README.md before main.tvk, as 'R' is less than 'm'.
    ExplorerFixture f({QStringLiteral("src/util/deep.tvk"), QStringLiteral("src/a.tvk"), QStringLiteral("docs/"),
                       QStringLiteral("README.md"), QStringLiteral("main.tvk")});
    QVERIFY(f.ready);
    QCOMPARE(shownRows(*f.tree()), (QStringList{"0:docs", "0:src", "0:main.tvk", "0:README.md", "#"}));
    // A parent has to be opened before its child can be clicked, because a row inside a closed
    // folder has no place in the view.
    f.clickRow(QStringLiteral("src"));
    f.clickRow(QStringLiteral("src/util"));
    QCOMPARE(shownRows(*f.tree()), (QStringList{"0:docs", "0:src", "1:util", "2:deep.tvk", "1:a.tvk", "0:main.tvk",
                                                "0:README.md", "#"}));
}

void TstProjectExplorer::clickingAFolderTogglesAndSelectsIt()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("src"));
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("src"))));
    QCOMPARE(f.service.selectedNode()->path, f.path(QStringLiteral("src")));
    QVERIFY(f.index(QStringLiteral("src")).data(ProjectTreeModel::SelectedRole).toBool());
    f.clickRow(QStringLiteral("src"));
    // Expansion is held twice, by the view per index and by the model per path. Both must agree,
    // or the folder could come back open when the tree is rebuilt.
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("src"))));
    QVERIFY(!f.model()->isExpanded(f.path(QStringLiteral("src"))));
}

void TstProjectExplorer::clickingAFileOpensItsTab()
{
    ExplorerFixture f({QStringLiteral("main.tvk")});
    QVERIFY(f.ready);
    // The spy has to be connected before the click, or the signal would be missed. Its count also
    // catches a click that is handled twice.
    QSignalSpy opened(f.explorer, &ProjectExplorer::openFileRequested);
    f.clickRow(QStringLiteral("main.tvk"));
    QCOMPARE(f.service.activePath(), std::optional<QString>(f.path(QStringLiteral("main.tvk"))));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().value<ProjectFile>().path, f.path(QStringLiteral("main.tvk")));
    QVERIFY(f.index(QStringLiteral("main.tvk")).data(ProjectTreeModel::SelectedRole).toBool());
}

void TstProjectExplorer::doubleClickOnALowRowOpensThatFile()
{
    // At 26 px a row, 30 files need 780 px, and the names g00 to g29 keep the list in the order
    // the tree shows.
    QStringList entries;
    for (int i = 0; i < 30; ++i)
        entries.append(QStringLiteral("g%1.tvk").arg(i, 2, 10, QLatin1Char('0')));
    ExplorerFixture f(entries);
    QVERIFY(f.ready);
    ProjectTreeView *tree = f.tree();
    // The lowest row that is fully visible.
    QString low;
    // Later matches overwrite earlier ones, so low ends as the last entry that is shown. This
    // relies on the list and the tree having the same order.
    for (const QString &entry : entries) {
        if (f.isShown(entry))
            low = entry;
    }
    // The row has to be in the lower half for the test to mean anything: if the first click
    // scrolled it towards the top, the second press would land on a different file.
    QVERIFY(f.rowRect(low).top() > tree->viewport()->height() / 2);
    // The point is taken once and reused, as a resting pointer keeps its place even if the rows
    // move under it.
    const QPoint spot = f.rowRect(low).center();

    // As a hand does it: the second press comes a moment after the first click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, spot);
    // The pause gives a scroll started by the first click time to move the rows before the second
    // press.
    QTest::qWait(150);
    QMouseEvent second(QEvent::MouseButtonDblClick, spot, tree->viewport()->mapToGlobal(spot), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &second);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, spot);
    // A fixed wait is needed here because the expected state already holds. Polling would succeed
    // at once and miss a late scroll or a second tab.
    QTest::qWait(300);

    QCOMPARE(project_fixture::pathsOf(f.service.openFiles()), QStringList{f.path(low)});
    QCOMPARE(f.service.activePath(), std::optional<QString>(f.path(low)));
    QCOMPARE(tree->verticalScrollBar()->value(), 0);
}

void TstProjectExplorer::loadingShowsUntilTheTreeArrives()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk")}, false);
    QVERIFY(f.ready);
    auto *body = f.explorer->findChild<QStackedWidget *>();

    f.service.openProject(f.root);

    // Checked before the event loop runs again, since the tree arrives through it and would
    // replace the loading page.
    QCOMPARE(body->currentWidget()->objectName(), QStringLiteral("loadingPage"));
    QVERIFY(body->currentWidget()->findChild<BusyIndicator *>()->isVisible());
    QTRY_COMPARE(body->currentWidget(), f.tree());
    QVERIFY(f.index(QStringLiteral("src")).isValid());
}

void TstProjectExplorer::guideLinesSitAtTheRightEdgeOfEachStep_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QList<int>>("columns");
    // Each depth step is 16 px wide and its line takes the last pixel of the step, so step n ends
    // at 16 * n - 1. Depth 3 gives 15, 31 and 47, and a row at depth 0 has no step to draw.
    QTest::newRow("top level draws none") << 0 << QList<int>{};
    QTest::newRow("depth 2") << 2 << QList<int>{15, 31};
    QTest::newRow("depth 3") << 3 << QList<int>{15, 31, 47};
}

void TstProjectExplorer::guideLinesSitAtTheRightEdgeOfEachStep()
{
    QFETCH(int, depth);
    QFETCH(QList<int>, columns);
    ExplorerFixture f({QStringLiteral("a/b/c/d.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("a"));
    f.clickRow(QStringLiteral("a/b"));
    f.clickRow(QStringLiteral("a/b/c"));
    // The position in this list equals the depth of the row, so the fetched depth picks the row
    // directly.
    const QStringList rowAtDepth{QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c"),
                                 QStringLiteral("a/b/c/d.tvk")};
    QImage image(220, 26, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and stray pixels could otherwise match the guide
    // colour.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    f.tree()->delegate().paint(&painter, option, f.index(rowAtDepth.at(depth)));
    painter.end();
    QCOMPARE(guideColumns(image, 13), columns);
    // The lines cover the 16 px box between the row margins only.
    QVERIFY(guideColumns(image, 2).isEmpty());
    // Centring 16 px in a 26 px row leaves 5 px above and below, so y = 2 and y = 23 both fall in
    // the margins while y = 13 is the middle.
    QVERIFY(guideColumns(image, 23).isEmpty());
}

void TstProjectExplorer::everyFileRowShowsTheLogo()
{
    ExplorerFixture f({QStringLiteral("a.tvk"), QStringLiteral("README.md"), QStringLiteral("LICENSE")});
    QVERIFY(f.ready);
    // Paints one row off screen and cuts out its icon. The files are all at depth 0, so no
    // indentation shifts the icon and one crop fits them all.
    const auto iconOf = [&](const QString &relative) {
        QImage image(220, 26, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        f.tree()->delegate().paint(&painter, option, f.index(relative));
        painter.end();
        // The left edge is 8 + 12 = 20, and (26 - 14) / 2 = 6 centres the 14 px icon in the row.
        return image.copy(QRect(20, 6, 14, 14)); // 8 px gap and 12 px chevron space
    };
    const QImage logo = iconOf(QStringLiteral("a.tvk"));
    // Without this check three empty crops would compare equal and the test would pass with no
    // icon drawn.
    QVERIFY(logo.pixelColor(7, 7).alpha() > 0);
    QCOMPARE(iconOf(QStringLiteral("README.md")), logo);
    QCOMPARE(iconOf(QStringLiteral("LICENSE")), logo);
}

void TstProjectExplorer::rowsScaleWithTheZoom()
{
    ExplorerFixture f({QStringLiteral("a/b.tvk"), QStringLiteral("c.tvk")});
    QVERIFY(f.ready);
    QCOMPARE(f.rowRect(QStringLiteral("c.tvk")).height(), 26);
    f.clickRow(QStringLiteral("a"));
    f.zoom.setValue(2.0);
    QTRY_COMPARE(f.rowRect(QStringLiteral("c.tvk")).height(), 52);
    QImage image(440, 52, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    f.tree()->delegate().paint(&painter, option, f.index(QStringLiteral("a/b.tvk")));
    painter.end();
    QCOMPARE(guideColumns(image, 26), (QList<int>{30, 31}));
}

void TstProjectExplorer::selectionIsKeptByPathAfterARescan()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk"), QStringLiteral("src/b.tvk")});
    QVERIFY(f.ready);
    f.service.openTab(*f.node(QStringLiteral("src/a.tvk")));
    QVERIFY(project_fixture::writeBytes(f.path(QStringLiteral("src/new.tvk")), {}));
    QVERIFY(f.refresh());
    // Shows that the rescan really replaced the tree, without which the selection checks below
    // would prove nothing.
    QVERIFY(f.index(QStringLiteral("src/new.tvk")).isValid());
    QVERIFY(f.index(QStringLiteral("src/a.tvk")).data(ProjectTreeModel::SelectedRole).toBool());
    QVERIFY(!f.index(QStringLiteral("src/b.tvk")).data(ProjectTreeModel::SelectedRole).toBool());
}

void TstProjectExplorer::expansionAndScrollSurviveARescan()
{
    ExplorerFixture f(deepProject());
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("f00"));
    QScrollBar *bar = f.tree()->verticalScrollBar();
    // A scroll bar clamps to its maximum, so a shorter tree would make setValue(300) store less
    // and the later comparison fail for the wrong reason.
    QVERIFY(bar->maximum() > 300);
    bar->setValue(300);
    QVERIFY(f.refresh());
    // Runs work queued by the rebuild, so that a late scroll reset would be seen by the next
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 300);
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("f00"))));
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("f01"))));
}

void TstProjectExplorer::hoverButtonsAppearOnFolderRowsOnly()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk"), QStringLiteral("main.tvk")});
    QVERIFY(f.ready);
    QWidget *viewport = f.tree()->viewport();
    QTest::mouseMove(viewport, f.rowRect(QStringLiteral("src")).center());
    QTRY_COMPARE(f.tree()->hoveredPath(), f.path(QStringLiteral("src")));
    // The button rectangles are derived from the row's rectangle, so they are in viewport
    // coordinates and can be clicked directly.
    const auto buttons = f.tree()->delegate().hoverButtonRects(f.rowRect(QStringLiteral("src")));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, buttons[ProjectTreeDelegate::newFolderButton].center());
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("src"))));
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("src"))));
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    QCOMPARE(f.createField()->placeholderText(), QStringLiteral("नयाँ फोल्डर (जस्तै: फोल्डर/उपफोल्डर)"));
    // Ends the first creation, so that an empty createParent() further down can be put down to the
    // click on the file row.
    QTest::keyClick(f.createField(), Qt::Key_Escape);

    // The same spot on a file row opens the file.
    const QRect fileRow = f.rowRect(QStringLiteral("main.tvk"));
    const QPoint spot(buttons[ProjectTreeDelegate::newFileButton].center().x(), fileRow.center().y());
    QTest::mouseMove(viewport, spot);
    QTRY_COMPARE(f.tree()->hoveredPath(), f.path(QStringLiteral("main.tvk")));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, spot);
    QVERIFY(!f.model()->createParent());
    QCOMPARE(f.service.activePath(), std::optional<QString>(f.path(QStringLiteral("main.tvk"))));
}

void TstProjectExplorer::revealOpensTheFoldersAndScrollsOnce()
{
    ExplorerFixture f(deepProject());
    QVERIFY(f.ready);
    ProjectTreeView *tree = f.tree();
    const QString deep = QStringLiteral("m1/m2/m3/deep.tvk");
    f.service.openTab(*f.node(QStringLiteral("main.tvk")));
    f.service.openTab(*f.node(deep));
    // Going back to main.tvk makes the later switch to the deep file a real change of selection,
    // which is what triggers a reveal.
    f.service.activateTab(f.path(QStringLiteral("main.tvk")));
    tree->verticalScrollBar()->setValue(0);
    // Opening the deep file can start a scroll of its own, which must be over before the reveal
    // under test begins.
    QTRY_VERIFY(!tree->isScrollAnimating());

    f.service.activateTab(f.path(deep)); // a tab switch selects the file
    QTRY_VERIFY(tree->isExpanded(f.index(QStringLiteral("m1/m2/m3"))));
    QVERIFY(tree->isExpanded(f.index(QStringLiteral("m1"))));
    QVERIFY(tree->isExpanded(f.index(QStringLiteral("m1/m2"))));
    QTRY_VERIFY(!tree->isScrollAnimating() && f.isShown(deep));
    // Just below the top: 5 % of the room above it.
    const int expectedTop = qRound(0.05 * (tree->viewport()->height() - f.rowRect(deep).height()));
    QVERIFY(qAbs(f.rowRect(deep).top() - expectedTop) <= 1);

    // The same file stays selected: a rebuild leaves the scrolled-away view alone.
    tree->verticalScrollBar()->setValue(0);
    QVERIFY(f.refresh());
    QCoreApplication::processEvents();
    QVERIFY(!tree->isScrollAnimating());
    QCOMPARE(tree->verticalScrollBar()->value(), 0);
    QVERIFY(!f.isShown(deep));
}

void TstProjectExplorer::collapseAllClosesEverythingAndTheRevealReopensTheSelectedFile()
{
    ExplorerFixture f(deepProject());
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("f00"));
    f.service.openTab(*f.node(QStringLiteral("m1/m2/m3/deep.tvk")));
    // Waits for the reveal to finish, so that m1 to m3 are open before the collapse and their
    // reopening afterwards is a second, separate event.
    QTRY_VERIFY(f.model()->isExpanded(f.path(QStringLiteral("m1/m2/m3"))));

    QTest::mouseClick(f.toolButton(QStringLiteral("collapseAllButton")), Qt::LeftButton);
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("f00"))));
    QTRY_VERIFY(f.tree()->isExpanded(f.index(QStringLiteral("m1/m2/m3"))));
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("m1"))));
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("f00"))));
    QVERIFY(!f.model()->isExpanded(f.path(QStringLiteral("f00"))));

    // With a folder selected everything stays closed.
    f.clickRow(QStringLiteral("f01"));
    // The first click selects and opens f01, the second closes it but leaves it selected. No file
    // is selected any more, so the collapse has nothing to reveal.
    f.clickRow(QStringLiteral("f01"));
    QTest::mouseClick(f.toolButton(QStringLiteral("collapseAllButton")), Qt::LeftButton);
    // A reveal would be queued rather than immediate, so pending events are run before checking
    // that no folder is open.
    QCoreApplication::processEvents();
    QVERIFY(f.model()->expandedPaths().isEmpty());
}

void TstProjectExplorer::homeTabAsksToGoHome()
{
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QSignalSpy home(f.explorer, &ProjectExplorer::goHomeRequested);
    QTest::mouseClick(f.toolButton(QStringLiteral("homeTab")), Qt::LeftButton);
    QCOMPARE(home.size(), 1);
}

// Creates the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstProjectExplorer)
#include "tst_project_explorer.moc"
