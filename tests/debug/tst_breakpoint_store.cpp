/*
 * Saves breakpoint lines through BreakpointStore and reads them back, in part through a second
 * store that plays the restarted program. All the stores work on the one file at storageFile(),
 * which init() removes before each test. A test first opens a project and then sets or asks for
 * lines by full file path. The projects and their source files are only path names in a temporary
 * folder and are never created.
 */
#include "features/debug/breakpoint_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstBreakpointStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keptAcrossRestartsPerProject();
    void linesAreSortedOnceAndEmptyFilesDropped();
    void movedProjectFolderKeepsNothingElse();
    void unreadableFileStartsEmpty();

private:
    QString project(const QString &name) const;
    QTemporaryDir m_dir;
};

void TstBreakpointStore::initTestCase()
{
    // In test mode QStandardPaths gives out separate folders, which keeps the test away from the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TstBreakpointStore::init()
{
    // The result is ignored, since before the first test there may be no file to remove.
    QFile::remove(BreakpointStore::storageFile());
}

QString TstBreakpointStore::project(const QString &name) const
{
    // The separators must match those of inside(), because projects and files are told apart by
    // their paths.
    return QDir::toNativeSeparators(m_dir.filePath(name));
}

QString inside(const QString &folder, const QString &file)
{
    return folder + QDir::separator() + file;
}

void TstBreakpointStore::keptAcrossRestartsPerProject()
{
    const QString one = project(QStringLiteral("एक"));
    const QString two = project(QStringLiteral("दुई"));
    {
        // The block ends this store's life, so the next one can only know what was written to the
        // file.
        BreakpointStore store;
        store.openProject(one);
        // Watched from here on, so that only the two calls of setLines() are counted.
        QSignalSpy changed(&store, &BreakpointStore::changed);
        store.setLines(inside(one, QStringLiteral("main.tvk")), {3, 7});
        store.setLines(inside(one, QStringLiteral("पाठ") + QDir::separator() + QStringLiteral("लुप.tvk")), {2});
        QCOMPARE(changed.size(), 2);
        store.openProject(two);
        // The same file name in another project has no breakpoints yet.
        QVERIFY(store.lines(inside(two, QStringLiteral("main.tvk"))).isEmpty());
        store.setLines(inside(two, QStringLiteral("main.tvk")), {1});
    }
    BreakpointStore restarted;
    restarted.openProject(one);
    QCOMPARE(restarted.lines(inside(one, QStringLiteral("main.tvk"))), (QList<int>{3, 7}));
    QCOMPARE(restarted.lines(inside(one, QStringLiteral("पाठ") + QDir::separator() + QStringLiteral("लुप.tvk"))),
             QList<int>{2});
    restarted.openProject(two);
    QCOMPARE(restarted.lines(inside(two, QStringLiteral("main.tvk"))), QList<int>{1});
}

void TstBreakpointStore::linesAreSortedOnceAndEmptyFilesDropped()
{
    const QString root = project(QStringLiteral("p"));
    const QString file = inside(root, QStringLiteral("a.tvk"));
    BreakpointStore store;
    store.openProject(root);
    store.setLines(file, {9, 2, 9, 5});
    QCOMPARE(store.lines(file), (QList<int>{2, 5, 9}));
    QSignalSpy changed(&store, &BreakpointStore::changed);
    // The same lines in another order come to 2, 5, 9 again, which is no change and sends no
    // signal.
    store.setLines(file, {5, 9, 2});
    QCOMPARE(changed.size(), 0);
    store.setLines(file, {});
    QCOMPARE(changed.size(), 1);
    QFile saved(BreakpointStore::storageFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // With its last line gone the file's entry goes, and the project's entry with it. No other
    // project is stored, since init() removed the file, so an empty object is left.
    QCOMPARE(saved.readAll(), QByteArray("{}"));
}

// The files are kept relative to the project folder: a folder moved
// elsewhere is another project, and its breakpoints do not leak.
void TstBreakpointStore::movedProjectFolderKeepsNothingElse()
{
    const QString root = project(QStringLiteral("पुरानो"));
    BreakpointStore store;
    store.openProject(root);
    store.setLines(inside(root, QStringLiteral("a.tvk")), {4});
    const QString other = project(QStringLiteral("नयाँ"));
    store.openProject(other);
    QVERIFY(store.lines(inside(other, QStringLiteral("a.tvk"))).isEmpty());
    // The old path lies outside the project now open, so it gives nothing either.
    QVERIFY(store.lines(inside(root, QStringLiteral("a.tvk"))).isEmpty());
}

void TstBreakpointStore::unreadableFileStartsEmpty()
{
    // No store has written anything yet in this test, so the folder may still be missing.
    QVERIFY(QDir().mkpath(QFileInfo(BreakpointStore::storageFile()).absolutePath()));
    QFile broken(BreakpointStore::storageFile());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    broken.close();
    const QString root = project(QStringLiteral("p"));
    BreakpointStore store;
    store.openProject(root);
    QVERIFY(store.lines(inside(root, QStringLiteral("a.tvk"))).isEmpty());
    store.setLines(inside(root, QStringLiteral("a.tvk")), {1});
    // The first store is still alive here, so setLines() must have replaced the broken file at
    // once and not on destruction.
    BreakpointStore restarted;
    restarted.openProject(root);
    QCOMPARE(restarted.lines(inside(root, QStringLiteral("a.tvk"))), QList<int>{1});
}

QTEST_GUILESS_MAIN(TstBreakpointStore)
#include "tst_breakpoint_store.moc"
