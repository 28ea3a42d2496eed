/*
 * Drives ProjectTreeModel with a small tree built in memory and checks the rows, indexes, roles,
 * signals and drag data it hands out. Before a test runs, init() makes a fresh model, attaches
 * Qt's model tester and loads the sample tree; cleanup() deletes both. Test data names entries
 * with '/', and at() turns them into full paths below root. walk() flattens the model into strings
 * such as "1:util", so a whole tree can be compared at once. State that has to outlive a rescan is
 * tested by calling setTree() again and looking the entries up by path.
 */
#include "core/paths.h"
#include "features/project/project_tree_model.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Built with the same paths::join as the entries in at(), because lookups and ancestor lists are
// compared as plain path strings.
const QString root = paths::join(QStringLiteral(""), QStringLiteral("proj"));

// root + separator + a relative path written with '/'.
QString at(const QString &relative)
{
    return paths::join(root, paths::fromTypedSlashes(relative));
}

// The braces fill name, full path, directory flag and children in that order: "src/a.tvk" gives
// the name "a.tvk" and the path at("src/a.tvk").
ProjectFile file(const QString &relative)
{
    return {paths::fileName(at(relative)), at(relative), false, {}};
}

// Children are stored as given and get no prefix from their parent, so their own relative paths
// must start at the root as well: "src/util", not "util".
ProjectFile folder(const QString &relative, QList<ProjectFile> children = {})
{
    return {paths::fileName(at(relative)), at(relative), true, std::move(children)};
}

// src/ { util/ { deep.tvk }, a.tvk, b.tvk }, docs/ {}, main.tvk
QList<ProjectFile> sampleTree()
{
    // The order here is the order the tests expect in the rows. A change to this tree has to be
    // carried into the expected lists of the row and creation-row tests.
    return {folder(QStringLiteral("src"),
                   {folder(QStringLiteral("src/util"), {file(QStringLiteral("src/util/deep.tvk"))}),
                    file(QStringLiteral("src/a.tvk")), file(QStringLiteral("src/b.tvk"))}),
            folder(QStringLiteral("docs")), file(QStringLiteral("main.tvk"))};
}

// The rows a fully expanded view shows: "depth:name", with "+" for the
// creation row and "#" for the root drop zone.
QStringList walk(const ProjectTreeModel &model, const QModelIndex &parent = {})
{
    // Depth-first: an entry is followed at once by its descendants, which gives src, util,
    // deep.tvk and only then a.tvk.
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // The depth is what the model reports, not the level of this recursion, so a wrong
        // DepthRole shows up as a different string.
        const int depth = index.data(ProjectTreeModel::DepthRole).toInt();
        switch (model.rowKind(index)) {
        case ProjectTreeModel::RowKind::createRow:
            rows.append(QString::number(depth) + QStringLiteral(":+"));
            break;
        case ProjectTreeModel::RowKind::rootDropZone:
            // Written without a depth, and like the creation row it is not descended into.
            rows.append(QStringLiteral("#"));
            break;
        case ProjectTreeModel::RowKind::entry:
            rows.append(QString::number(depth) + QLatin1Char(':') + index.data().toString());
            rows += walk(model, index);
            break;
        }
    }
    return rows;
}

// The caller owns the object mimeData() returns, hence the unique_ptr. The path has to be in the
// tree; otherwise an invalid index would be passed on.
std::unique_ptr<QMimeData> dragOf(const ProjectTreeModel &model, const QString &relative)
{
    return std::unique_ptr<QMimeData>(model.mimeData({model.indexForPath(at(relative))}));
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so no
// selection, expansion or creation row leaks from one case into the next.
class TstProjectTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsComeInScanOrderWithTheirDepth();
    void noProjectShowsNoRows();
    void indexForPathFindsEveryEntry();
    void selectionIsKeptByPathAcrossARescan();
    void expansionIsKeptByPathAcrossARescan();
    void collapseAllForgetsEveryFolder();
    void creationRowFollowsTheFolderItCreatesIn_data();
    void creationRowFollowsTheFolderItCreatesIn();
    void creationRowSurvivesARescan();
    void ancestorPaths_data();
    void ancestorPaths();
    void dropRules_data();
    void dropRules();
    void dropEmitsTheMoveWithTheDraggedNode();
    void mimeDataCarriesTheNode();

private:
    ProjectTreeModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

void TstProjectTreeModel::init()
{
    m_model = new ProjectTreeModel;
    // Attached before the first setTree(), so that filling the model is checked too. In QtTest
    // mode a broken model rule, such as a wrong parent or row count, fails the running test.
    m_tester = new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->setTree(root, sampleTree());
}

void TstProjectTreeModel::cleanup()
{
    // Reverse order of creation: the tester observes the model and goes first.
    delete m_tester;
    delete m_model;
}

void TstProjectTreeModel::rowsComeInScanOrderWithTheirDepth()
{
    QCOMPARE(walk(*m_model), (QStringList{QStringLiteral("0:src"), QStringLiteral("1:util"),
                                          QStringLiteral("2:deep.tvk"), QStringLiteral("1:a.tvk"),
                                          QStringLiteral("1:b.tvk"), QStringLiteral("0:docs"),
                                          QStringLiteral("0:main.tvk"), QStringLiteral("#")}));
    // The strings from walk() say nothing about parent(), so the way up is checked separately:
    // deep.tvk to util, to src, to the invalid index that stands for the top.
    const QModelIndex deep = m_model->indexForPath(at(QStringLiteral("src/util/deep.tvk")));
    QCOMPARE(deep.parent(), m_model->indexForPath(at(QStringLiteral("src/util"))));
    QCOMPARE(deep.parent().parent().parent(), QModelIndex());
}

void TstProjectTreeModel::noProjectShowsNoRows()
{
    // The sample tree from init() is still loaded here, so this also shows that closing the
    // project clears it. Without a root even the drop zone row disappears.
    m_model->setTree(std::nullopt, {});
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!m_model->rootDropZoneIndex().isValid());
}

void TstProjectTreeModel::indexForPathFindsEveryEntry()
{
    // Covers a top-level folder, a file two folders down, the last file of a folder and a
    // top-level file. Reading PathRole back proves that the index found is the right one.
    for (const QString &relative : {QStringLiteral("src"), QStringLiteral("src/util/deep.tvk"),
                                    QStringLiteral("src/b.tvk"), QStringLiteral("main.tvk")}) {
        const QModelIndex index = m_model->indexForPath(at(relative));
        QCOMPARE(index.data(ProjectTreeModel::PathRole).toString(), at(relative));
    }
    QVERIFY(!m_model->indexForPath(at(QStringLiteral("src/missing.tvk"))).isValid());
    // "sr" is the beginning of "src" but no entry; a lookup that compared only the start of the
    // text would find something here.
    QVERIFY(!m_model->indexForPath(at(QStringLiteral("sr"))).isValid());
    QVERIFY(!m_model->indexForPath(QStringLiteral("elsewhere")).isValid());
}

void TstProjectTreeModel::selectionIsKeptByPathAcrossARescan()
{
    // Only the path is handed over, so the model can find the entry again after its rows have been
    // rebuilt.
    m_model->setSelectedPath(at(QStringLiteral("src/a.tvk")));
    QList<ProjectFile> rescanned = sampleTree();
    rescanned.append(file(QStringLiteral("new.tvk")));
    m_model->setTree(root, rescanned);
    // Looked up again after setTree(); an index taken before it must not be relied on.
    const QModelIndex selected = m_model->indexForPath(at(QStringLiteral("src/a.tvk")));
    QVERIFY(selected.data(ProjectTreeModel::SelectedRole).toBool());
    // The counter-check: a role that answered true for any file would pass the line above.
    QVERIFY(!m_model->indexForPath(at(QStringLiteral("src/b.tvk"))).data(ProjectTreeModel::SelectedRole).toBool());
}

void TstProjectTreeModel::expansionIsKeptByPathAcrossARescan()
{
    QSignalSpy expansions(m_model, &ProjectTreeModel::expansionChanged);
    m_model->setExpanded(at(QStringLiteral("src/util")), true);
    QCOMPARE(expansions.size(), 1);
    // The signal carries the folder's index. It is compared before the rescan below, while that
    // index still belongs to the current rows.
    QCOMPARE(expansions.first().at(0).toModelIndex(), m_model->indexForPath(at(QStringLiteral("src/util"))));
    m_model->setExpanded(at(QStringLiteral("gone")), true); // kept, without effect
    m_model->setTree(root, sampleTree());
    QVERIFY(m_model->indexForPath(at(QStringLiteral("src/util"))).data(ProjectTreeModel::ExpandedRole).toBool());
    // Opening src/util does not mark its parent src as expanded; the state is held per path.
    QVERIFY(!m_model->indexForPath(at(QStringLiteral("src"))).data(ProjectTreeModel::ExpandedRole).toBool());
    QVERIFY(m_model->isExpanded(at(QStringLiteral("gone"))));
}

void TstProjectTreeModel::collapseAllForgetsEveryFolder()
{
    m_model->setExpanded(at(QStringLiteral("src")), true);
    m_model->setExpanded(at(QStringLiteral("docs")), true);
    // Created after the two folders were opened. The single signal below therefore stands for both
    // folders together, not for one of them.
    QSignalSpy collapsed(m_model, &ProjectTreeModel::collapsedAll);
    m_model->collapseAll();
    QCOMPARE(collapsed.size(), 1);
    QVERIFY(m_model->expandedPaths().isEmpty());
}

// The expected lists are those of a fully expanded view, with "+" one level below the folder it
// creates in: depth 0 for root, 1 for src.
void TstProjectTreeModel::creationRowFollowsTheFolderItCreatesIn_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("rows");
    // The creation row comes after main.tvk but before the drop zone, which stays last.
    QTest::newRow("root: below the whole tree")
        << root
        << QStringList{QStringLiteral("0:src"), QStringLiteral("1:util"), QStringLiteral("2:deep.tvk"),
                       QStringLiteral("1:a.tvk"), QStringLiteral("1:b.tvk"), QStringLiteral("0:docs"),
                       QStringLiteral("0:main.tvk"), QStringLiteral("0:+"), QStringLiteral("#")};
    QTest::newRow("folder: below its descendants")
        << at(QStringLiteral("src"))
        << QStringList{QStringLiteral("0:src"), QStringLiteral("1:util"), QStringLiteral("2:deep.tvk"),
                       QStringLiteral("1:a.tvk"), QStringLiteral("1:b.tvk"), QStringLiteral("1:+"),
                       QStringLiteral("0:docs"), QStringLiteral("0:main.tvk"), QStringLiteral("#")};
    // docs has no children, so the creation row becomes its first one, at depth 1 and ahead of
    // main.tvk.
    QTest::newRow("empty folder")
        << at(QStringLiteral("docs"))
        << QStringList{QStringLiteral("0:src"), QStringLiteral("1:util"), QStringLiteral("2:deep.tvk"),
                       QStringLiteral("1:a.tvk"), QStringLiteral("1:b.tvk"), QStringLiteral("0:docs"),
                       QStringLiteral("1:+"), QStringLiteral("0:main.tvk"), QStringLiteral("#")};
    // An unknown parent is accepted without adding a row; the list equals that of the plain sample
    // tree.
    QTest::newRow("folder not in the tree: nowhere")
        << at(QStringLiteral("later"))
        << QStringList{QStringLiteral("0:src"), QStringLiteral("1:util"), QStringLiteral("2:deep.tvk"),
                       QStringLiteral("1:a.tvk"), QStringLiteral("1:b.tvk"), QStringLiteral("0:docs"),
                       QStringLiteral("0:main.tvk"), QStringLiteral("#")};
}

void TstProjectTreeModel::creationRowFollowsTheFolderItCreatesIn()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, rows);
    m_model->setCreateParent(at(QStringLiteral("src/util"))); // a second start moves the row
    m_model->setCreateParent(parent);
    QCOMPARE(walk(*m_model), rows);
    // An empty optional ends the creation, and in the "later" case, where no row existed, it has
    // to be harmless as well.
    m_model->setCreateParent(std::nullopt);
    QVERIFY(!m_model->createRowIndex().isValid());
    // Searching for "+" works because no name in the sample tree contains one.
    QVERIFY(!walk(*m_model).join(QLatin1Char(',')).contains(QLatin1Char('+')));
}

void TstProjectTreeModel::creationRowSurvivesARescan()
{
    m_model->setCreateParent(at(QStringLiteral("src/util")));
    m_model->setTree(root, sampleTree());
    // Fetched after the rescan, so it shows where the row was put back: src is at depth 0, util at
    // 1, the creation row at 2.
    const QModelIndex row = m_model->createRowIndex();
    QCOMPARE(row.parent(), m_model->indexForPath(at(QStringLiteral("src/util"))));
    QCOMPARE(row.data(ProjectTreeModel::DepthRole).toInt(), 2);
}

// Ancestors come outermost first and leave out both the root and the path itself. The entries need
// not exist: the function is static and gets its root as an argument.
void TstProjectTreeModel::ancestorPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("ancestors");
    QTest::newRow("three folders deep")
        << at(QStringLiteral("a/b/c/x.tvk"))
        << QStringList{at(QStringLiteral("a")), at(QStringLiteral("a/b")), at(QStringLiteral("a/b/c"))};
    QTest::newRow("top-level entry") << at(QStringLiteral("x.tvk")) << QStringList{};
    QTest::newRow("the root itself") << root << QStringList{};
    // "proj2" starts with the text "proj" without lying below it, so the comparison has to stop at
    // a separator.
    QTest::newRow("sibling whose name extends the root") << root + QStringLiteral("2") << QStringList{};
}

void TstProjectTreeModel::ancestorPaths()
{
    QFETCH(QString, path);
    QFETCH(QStringList, ancestors);
    QCOMPARE(ProjectTreeModel::ancestorPaths(root, path), ancestors);
    // Without a project there is nothing to be below, whatever the path.
    QVERIFY(ProjectTreeModel::ancestorPaths(std::nullopt, path).isEmpty());
}

// One column serves two checks: a non-empty targetDir means that the drop is accepted and names
// the folder it goes to.
void TstProjectTreeModel::dropRules_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target"); // "#" for the root drop zone
    QTest::addColumn<QString>("targetDir"); // empty when refused
    QTest::newRow("file into a folder") << "main.tvk" << "src/util" << at(QStringLiteral("src/util"));
    QTest::newRow("folder into a sibling") << "docs" << "src" << at(QStringLiteral("src"));
    QTest::newRow("folder onto itself") << "src" << "src" << QString();
    QTest::newRow("entry onto the folder holding it") << "src/a.tvk" << "src" << QString();
    // Refused although src is not the direct parent: deep.tvk lies in src/util, and src is further
    // up the same chain.
    QTest::newRow("entry onto a folder further up") << "src/util/deep.tvk" << "src" << QString();
    QTest::newRow("folder onto its descendant") << "src" << "src/util" << at(QStringLiteral("src/util"));
    QTest::newRow("onto a file row") << "docs" << "main.tvk" << QString();
    // The drop zone stands for the project folder, so the target is root itself and not a path of
    // its own.
    QTest::newRow("nested entry onto the root zone") << "src/util/deep.tvk" << "#" << root;
    QTest::newRow("top-level entry onto the root zone") << "main.tvk" << "#" << root;
}

void TstProjectTreeModel::dropRules()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, targetDir);
    const auto data = dragOf(*m_model, dragged);
    QVERIFY(data);
    const QModelIndex targetIndex =
        target == QLatin1String("#") ? m_model->rootDropZoneIndex() : m_model->indexForPath(at(target));
    // Guards the test data: a mistyped target would give an invalid index, and a refusal would
    // then prove nothing.
    QVERIFY(targetIndex.isValid());
    // Row and column -1 are Qt's way of saying that the drop lands on the item itself, not between
    // two rows.
    QCOMPARE(m_model->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, targetIndex), !targetDir.isEmpty());
    // The model takes moves only; a copy is refused even where the same move would be allowed.
    QVERIFY(!m_model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, targetIndex));
    const std::optional<ProjectFile> node = ProjectTreeModel::nodeFromMimeData(data.get());
    // A refusal is an empty optional; value_or() turns it into the empty string used in the table.
    QCOMPARE(m_model->dropTargetDir(targetIndex, *node).value_or(QString()), targetDir);
}

void TstProjectTreeModel::dropEmitsTheMoveWithTheDraggedNode()
{
    QSignalSpy moves(m_model, &ProjectTreeModel::moveRequested);
    const auto data = dragOf(*m_model, QStringLiteral("src/a.tvk"));
    // a.tvk already lies in src, so the drop returns false and must not emit a request either.
    QVERIFY(!m_model->dropMimeData(data.get(), Qt::MoveAction, -1, -1,
                                   m_model->indexForPath(at(QStringLiteral("src")))));
    QVERIFY(moves.isEmpty());
    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, -1, -1,
                                  m_model->indexForPath(at(QStringLiteral("docs")))));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves.first().at(0).value<ProjectFile>().path, at(QStringLiteral("src/a.tvk")));
    // The second argument is the folder to move into, not the new path of the file.
    QCOMPARE(moves.first().at(1).toString(), at(QStringLiteral("docs")));
}

void TstProjectTreeModel::mimeDataCarriesTheNode()
{
    const auto data = dragOf(*m_model, QStringLiteral("src/util"));
    const std::optional<ProjectFile> node = ProjectTreeModel::nodeFromMimeData(data.get());
    QVERIFY(node);
    QCOMPARE(node->name, QStringLiteral("util"));
    QCOMPARE(node->path, at(QStringLiteral("src/util")));
    QVERIFY(node->isDirectory);
    // Text that happens to be the path of a real entry is not enough; data without the model's own
    // content yields no node.
    QMimeData foreign;
    foreign.setText(at(QStringLiteral("src")));
    QVERIFY(!ProjectTreeModel::nodeFromMimeData(&foreign));
    // The drop zone is no entry and cannot be dragged, so there is a null pointer instead of empty
    // mime data.
    QVERIFY(!m_model->mimeData({m_model->rootDropZoneIndex()}));
}

// No application object is needed: the signals checked here arrive during the call that emits
// them, without an event loop.
QTEST_APPLESS_MAIN(TstProjectTreeModel)
#include "tst_project_tree_model.moc"
