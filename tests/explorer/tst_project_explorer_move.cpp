/*
 * Sends hand-built drag and drop events to the explorer tree and checks what a move does to the
 * disk, the open tabs, the toast and the highlighted row. Most tests follow one path: an
 * ExplorerFixture creates a small project, drag() turns one entry into mime data, hover() asks the
 * view about a target and drop() releases the data there. The last test sends its events to the
 * area of an empty project instead. The active toast is state shared between tests, so cleanup()
 * removes it after each one.
 */
#include "explorer_fixture.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QtTest>

#include <memory>

// Dragging rows onto folders and the root drop zone. The drag itself is the
// model's mime data; the view gets the drag events that a real drag would send.
class TstProjectExplorerMove : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fileIntoFolderRepointsItsTab();
    void folderWithOpenFilesMovesThemAll();
    void folderOntoItselfIsRefusedWithoutHighlight();
    void entryOntoTheFolderHoldingItIsRefused();
    void folderOntoItsDescendantShowsTheMessage();
    void topLevelEntryOnTheRootZoneDoesNothing();
    void nestedEntryOnTheRootZoneMovesToTheRoot();
    void dropOnAFileRowDoesNothing();
    void moveOntoATakenNameIsRefused();
    void emptyProjectAreaTakesADrop();

private:
    // Enters the tree and hovers over the row; true when the view accepts the node there.
    static bool hover(ExplorerFixture &f, const QMimeData &data, const QPoint &pos)
    {
        QWidget *viewport = f.tree()->viewport();
        // The enter event comes first because a widget has to be entered before it is moved over,
        // but the answer is read from the move event. Drop events start out ignored, so true means
        // that a handler accepted the move at this position.
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    }
    static void drop(ExplorerFixture &f, const QMimeData &data, const QPoint &pos)
    {
        // Sent whatever hover() returned. A real drag would not deliver a drop after a refused
        // move, so the tests of refused rows also check that the drop handler itself leaves the
        // files alone.
        QDropEvent event(QPointF(pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.tree()->viewport(), &event);
    }
    static std::unique_ptr<QMimeData> drag(const ExplorerFixture &f, const QString &relative)
    {
        // mimeData() hands over a new object, which the unique_ptr owns. The drag events keep only
        // a pointer to it, so the caller holds it until the drop is done.
        return std::unique_ptr<QMimeData>(f.model()->mimeData({f.index(relative)}));
    }
    static QPoint dropZone(const ExplorerFixture &f)
    {
        // visualRect() is in viewport coordinates, which is what the events sent to the viewport
        // expect.
        return f.tree()->visualRect(f.model()->rootDropZoneIndex()).center();
    }
};

void TstProjectExplorerMove::cleanup()
{
    // Several tests end with a check that no toast is active, and a toast left by the test before
    // would fail them. A plain delete takes effect at once, without an event loop.
    if (detail::AppToast::active())
        delete detail::AppToast::active();
}

void TstProjectExplorerMove::fileIntoFolderRepointsItsTab()
{
    ExplorerFixture f({QStringLiteral("A/f.tvk"), QStringLiteral("B/")});
    QVERIFY(f.ready);
    // The first click opens folder A so that the file has a row, and the second opens the file in
    // a tab, which the move then has to repoint.
    f.clickRow(QStringLiteral("A"));
    f.clickRow(QStringLiteral("A/f.tvk"));
    const auto data = drag(f, QStringLiteral("A/f.tvk"));
    const QPoint target = f.rowRect(QStringLiteral("B")).center();
    QVERIFY(hover(f, *data, target));
    QCOMPARE(f.tree()->dropTarget(), f.index(QStringLiteral("B"))); // highlighted
    // The spy must exist before the drop, or a treeChanged sent during the drop would be missed
    // and the wait below would time out.
    QSignalSpy rescans(&f.service, &ProjectService::treeChanged);
    drop(f, *data, target);
    QVERIFY(!f.tree()->dropTarget().isValid());

    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("B/f.tvk"))));
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("A/f.tvk"))));
    // Checked before waiting for the rescan: the tab has its new path as soon as the drop returns,
    // while the tree rows are only checked after treeChanged.
    QCOMPARE(f.service.openFiles().first().path, f.path(QStringLiteral("B/f.tvk")));
    QCOMPARE(f.service.openFiles().first().name, QStringLiteral("f.tvk"));
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("f.tvk सारियो"));
    QVERIFY(!ExplorerFixture::toastIsError());
    QVERIFY(f.waitForRescan(rescans));
    // A successful move leaves the target folder expanded, so the moved row can be seen without
    // another click.
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("B"))));
    QVERIFY(f.isShown(QStringLiteral("B/f.tvk")));
}

void TstProjectExplorerMove::folderWithOpenFilesMovesThemAll()
{
    ExplorerFixture f({QStringLiteral("A/x.tvk"), QStringLiteral("A/sub/y.tvk"), QStringLiteral("B/")});
    QVERIFY(f.ready);
    // The opening order fixes the expectations below: y.tvk is tab 0, and x.tvk is tab 1 and
    // active. The move must keep both the order and the active tab while A/sub/y.tvk becomes
    // B/A/sub/y.tvk.
    f.service.openTab(*f.node(QStringLiteral("A/sub/y.tvk")));
    f.service.openTab(*f.node(QStringLiteral("A/x.tvk")));
    const auto data = drag(f, QStringLiteral("A"));
    QVERIFY(hover(f, *data, f.rowRect(QStringLiteral("B")).center()));
    drop(f, *data, f.rowRect(QStringLiteral("B")).center());
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("A सारियो"));
    QCOMPARE(f.service.openFiles().at(0).path, f.path(QStringLiteral("B/A/sub/y.tvk")));
    QCOMPARE(f.service.openFiles().at(1).path, f.path(QStringLiteral("B/A/x.tvk")));
    QCOMPARE(f.service.activePath(), std::optional<QString>(f.path(QStringLiteral("B/A/x.tvk"))));
}

void TstProjectExplorerMove::folderOntoItselfIsRefusedWithoutHighlight()
{
    ExplorerFixture f({QStringLiteral("A/x.tvk")});
    QVERIFY(f.ready);
    const auto data = drag(f, QStringLiteral("A"));
    const QPoint target = f.rowRect(QStringLiteral("A")).center();
    // Dropping a folder on its own row is refused while hovering, so there is neither a highlight
    // nor an error toast, unlike a drop on a folder inside it.
    QVERIFY(!hover(f, *data, target));
    QVERIFY(!f.tree()->dropTarget().isValid());
    drop(f, *data, target);
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("A/x.tvk"))));
    QVERIFY(!detail::AppToast::active());
}

void TstProjectExplorerMove::entryOntoTheFolderHoldingItIsRefused()
{
    ExplorerFixture f({QStringLiteral("A/sub/x.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("A"));
    f.clickRow(QStringLiteral("A/sub"));
    const auto data = drag(f, QStringLiteral("A/sub/x.tvk"));
    // A/sub holds the file directly and A holds it one level up. Both are refused, although a move
    // onto A would give a different path, A/x.tvk.
    for (const QString &folder : {QStringLiteral("A/sub"), QStringLiteral("A")}) {
        QVERIFY2(!hover(f, *data, f.rowRect(folder).center()), qPrintable(folder));
        QVERIFY(!f.tree()->dropTarget().isValid());
        drop(f, *data, f.rowRect(folder).center());
    }
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("A/sub/x.tvk"))));
    QVERIFY(!detail::AppToast::active());
}

void TstProjectExplorerMove::folderOntoItsDescendantShowsTheMessage()
{
    ExplorerFixture f({QStringLiteral("A/B/x.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("A"));
    const auto data = drag(f, QStringLiteral("A"));
    const QPoint target = f.rowRect(QStringLiteral("A/B")).center();
    // The hover is accepted and highlighted here although the move cannot work. The refusal comes
    // with the drop, which gives the error toast a chance to explain it.
    QVERIFY(hover(f, *data, target));
    QCOMPARE(f.tree()->dropTarget(), f.index(QStringLiteral("A/B")));
    drop(f, *data, target);
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("फोल्डरलाई आफूभित्रै सार्न सकिँदैन"));
    QVERIFY(ExplorerFixture::toastIsError());
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("A/B/x.tvk"))));
}

void TstProjectExplorerMove::topLevelEntryOnTheRootZoneDoesNothing()
{
    ExplorerFixture f({QStringLiteral("main.tvk"), QStringLiteral("A/")});
    QVERIFY(f.ready);
    const auto data = drag(f, QStringLiteral("main.tvk"));
    // The zone accepts and highlights an entry that is already at the root. The drop then changes
    // nothing and shows no toast, neither success nor error.
    QVERIFY(hover(f, *data, dropZone(f)));
    QCOMPARE(f.tree()->dropTarget(), QModelIndex(f.model()->rootDropZoneIndex()));
    drop(f, *data, dropZone(f));
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("main.tvk"))));
    QVERIFY(!detail::AppToast::active());
}

void TstProjectExplorerMove::nestedEntryOnTheRootZoneMovesToTheRoot()
{
    ExplorerFixture f({QStringLiteral("A/B/x.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("A"));
    // A/B moves to B together with its content, so A/B/x.tvk is expected at B/x.tvk. The toast
    // names only the dragged entry.
    const auto data = drag(f, QStringLiteral("A/B"));
    QVERIFY(hover(f, *data, dropZone(f)));
    drop(f, *data, dropZone(f));
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("B/x.tvk"))));
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("B सारियो"));
}

void TstProjectExplorerMove::dropOnAFileRowDoesNothing()
{
    ExplorerFixture f({QStringLiteral("A/"), QStringLiteral("main.tvk")});
    QVERIFY(f.ready);
    const auto data = drag(f, QStringLiteral("A"));
    // A file row is no target, and the drop is not passed on to the folder that holds the file
    // either.
    QVERIFY(!hover(f, *data, f.rowRect(QStringLiteral("main.tvk")).center()));
    drop(f, *data, f.rowRect(QStringLiteral("main.tvk")).center());
    QVERIFY(QFileInfo(f.path(QStringLiteral("A"))).isDir());
    QVERIFY(!detail::AppToast::active());
}

void TstProjectExplorerMove::moveOntoATakenNameIsRefused()
{
    ExplorerFixture f({QStringLiteral("A/same.tvk"), QStringLiteral("B/same.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("A"));
    const auto data = drag(f, QStringLiteral("A/same.tvk"));
    // A taken name does not stop the hover. The clash shows up only at the drop, which reports an
    // error and leaves the source in place.
    QVERIFY(hover(f, *data, f.rowRect(QStringLiteral("B")).center()));
    drop(f, *data, f.rowRect(QStringLiteral("B")).center());
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("same.tvk सार्न सकिएन"));
    QVERIFY(ExplorerFixture::toastIsError());
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("A/same.tvk"))));
    // The target folder is expanded only by a move that succeeds, so B stays collapsed here.
    QVERIFY(!f.model()->isExpanded(f.path(QStringLiteral("B"))));
}

void TstProjectExplorerMove::emptyProjectAreaTakesADrop()
{
    ExplorerFixture f({});
    QVERIFY(f.ready);
    QTemporaryDir elsewhere;
    const QString outside = paths::join(QDir::toNativeSeparators(elsewhere.path()), QStringLiteral("x.tvk"));
    QVERIFY(project_fixture::writeBytes(outside, "x"));
    // With no rows in the project there is nothing to drag, so a second model rooted in a
    // temporary folder supplies the mime data. The entry therefore comes from outside the project
    // and is moved into its root.
    ProjectTreeModel source;
    source.setTree(QDir::toNativeSeparators(elsewhere.path()), ProjectService::scanDirectory(elsewhere.path()));
    const std::unique_ptr<QMimeData> data(source.mimeData({source.indexForPath(outside)}));
    QWidget *area = f.explorer->findChild<QWidget *>(QStringLiteral("emptyProjectArea"));
    QVERIFY(area->isVisible());

    // The helpers above send to the tree's viewport, so the events for this widget are built by
    // hand. Its answer is read from the enter event, and no move event is sent.
    const QPoint centre = area->rect().center();
    QDragEnterEvent enter(centre, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(centre), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &drop);
    QVERIFY(QFileInfo::exists(f.path(QStringLiteral("x.tvk"))));
    QCOMPARE(ExplorerFixture::toastMessage(), QStringLiteral("x.tvk सारियो"));
}

// The tests need a QApplication because they use widgets. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstProjectExplorerMove)
#include "tst_project_explorer_move.moc"
