/*
 * Checks the list of recently opened folders both in memory, through paths(), and in its JSON
 * file, through the raw bytes. A test typically fills the list with add() or writes the file and
 * calls load(), then compares order, content and the changed signal. The storage path is static
 * and thus common to the tests, so init() deletes the file before each one and sets up a new
 * temporary folder. Since add() and load() accept existing folders only, folder() creates the
 * directories it names.
 */
#include "full_disk.h"
#include "project_fixture.h"

#include "features/project/recent_projects_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace project_fixture;

// A test that needs an earlier list has to write it itself, either through add() or straight into
// the storage file.
class TstRecentProjectsService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addMovesToFront();
    void addKeepsTen();
    void addIgnoresNonFolders_data();
    void addIgnoresNonFolders();
    void addRecordsLinkTarget();
    void fileIsCompact_data();
    void fileIsCompact();

    void load_data();
    void load();
    void loadKeepsDroppedPathsInTheFile();
    void loadKeepsAFolderOpenedMeanwhile();

    void removePresentPath();
    void removeAbsentPathWritesNothing();

    void fullDiskKeepsTheStoredList();
    void trailingSeparatorIsTheSameFolder();

private:
    // Creates the folder and returns its path. Calling it again with the same name changes
    // nothing, so the tests use it for the expected values as well.
    QString folder(const QString &name) const
    {
        const QString path = nativePath(m_dir->path(), name);
        QDir().mkpath(path);
        return path;
    }
    // load() finishes in the event loop, so the paths may be compared only after this has returned
    // true; false means the wait timed out.
    bool loadAndWait(RecentProjectsService &service)
    {
        service.load();
        return QTest::qWaitFor([&] { return !service.isLoading(); });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Comes before the first use of storageFile(): QStandardPaths derives application folders from
// these names, and in test mode it answers with locations apart from the user's own.
void TstRecentProjectsService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QCoreApplication::setApplicationName(QStringLiteral("TarvikIDE"));
}

void TstRecentProjectsService::init()
{
    // The result is ignored on purpose: when there is no file to delete, the goal is already
    // reached.
    QFile::remove(RecentProjectsService::storageFile());
    // Canonical, so that stored paths compare equal to the ones made here.
    m_dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).canonicalPath() + "/recent-XXXXXX");
    QVERIFY(m_dir->isValid());
}

void TstRecentProjectsService::addMovesToFront()
{
    RecentProjectsService service;
    QSignalSpy changed(&service, &RecentProjectsService::changed);

    service.add(folder("a"));
    service.add(folder("b"));
    // The second "a" moves the existing entry instead of adding another: [a], [b, a], then [a, b].
    service.add(folder("a"));

    QCOMPARE(service.paths(), (QStringList{folder("a"), folder("b")}));
    QVERIFY(!changed.isEmpty());
    // The file holds the same order as the list in memory, written without waiting for anything.
    QCOMPARE(readBytes(RecentProjectsService::storageFile()),
             QJsonDocument(QJsonArray{folder("a"), folder("b")}).toJson(QJsonDocument::Compact));
}

void TstRecentProjectsService::addKeepsTen()
{
    RecentProjectsService service;
    QStringList expected;
    // Eleven folders, one more than is kept. Prepending gives 10, 9, ... 0, and removeLast() drops
    // 0, the oldest.
    for (int i = 0; i < 11; ++i) {
        service.add(folder(QString::number(i)));
        expected.prepend(folder(QString::number(i)));
    }
    expected.removeLast();

    QCOMPARE(service.paths(), expected);
    // The limit applies to the file too, not only to what paths() returns.
    const QJsonArray stored = QJsonDocument::fromJson(readBytes(RecentProjectsService::storageFile())).array();
    QCOMPARE(stored.toVariantList(), QVariant(expected).toList());
}

void TstRecentProjectsService::addIgnoresNonFolders_data()
{
    QTest::addColumn<bool>("isFile");

    QTest::newRow("missing path") << false;
    QTest::newRow("a file") << true;
}

void TstRecentProjectsService::addIgnoresNonFolders()
{
    QFETCH(bool, isFile);
    // Uses nativePath() and not folder(), which would create the directory and spoil the "missing
    // path" case.
    const QString path = nativePath(m_dir->path(), "entry");
    if (isFile)
        QVERIFY(writeBytes(path, "x"));
    RecentProjectsService service;
    QSignalSpy changed(&service, &RecentProjectsService::changed);

    service.add(path);

    QVERIFY(service.paths().isEmpty());
    QVERIFY(changed.isEmpty());
    // init() removed the file, so its absence shows that the rejected path caused no write at all.
    QVERIFY(!QFileInfo::exists(RecentProjectsService::storageFile()));
}

void TstRecentProjectsService::addRecordsLinkTarget()
{
    const QString target = folder("real");
    const QString link = nativePath(m_dir->path(), "link");
    QVERIFY(QFile::link(target, link));
    RecentProjectsService service;

    service.add(link);
    // The detour through ".." leads to the same folder, so this must not add a second entry beside
    // the one recorded for the link.
    service.add(nativePath(m_dir->path(), "real/../real"));

    QCOMPARE(service.paths(), QStringList{target});
}

// storedName is the name as it stands in the file. C++ escaping comes on top: "back\\slash" is a
// name with one backslash, and "back\\\\slash" the two that JSON needs for it.
void TstRecentProjectsService::fileIsCompact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("storedName");

    QTest::newRow("Devanagari as itself") << QStringLiteral("नमुना प्रोजेक्ट") << QByteArray("नमुना प्रोजेक्ट");
    QTest::newRow("quotation mark escaped") << QStringLiteral("say \"hi\"") << QByteArray("say \\\"hi\\\"");
    QTest::newRow("backslash escaped") << QStringLiteral("back\\slash") << QByteArray("back\\\\slash");
}

void TstRecentProjectsService::fileIsCompact()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, storedName);
    RecentProjectsService service;

    service.add(folder("one"));
    // Added last and therefore first in the file, ahead of "one".
    service.add(folder(name));

    const QByteArray base = QDir::toNativeSeparators(m_dir->path()).toUtf8() + QDir::separator().toLatin1();
    // Put together by hand instead of with QJsonDocument, so that escaping and the missing space
    // after the comma are themselves compared.
    QCOMPARE(readBytes(RecentProjectsService::storageFile()),
             "[\"" + base + storedName + "\",\"" + base + "one\"]");
}

void TstRecentProjectsService::load_data()
{
    QTest::addColumn<QByteArray>("content");  // %1 and %2 stand for existing folders
    QTest::addColumn<QStringList>("expected");

    // The array is never closed. The folder in it exists, but a file that cannot be parsed gives
    // an empty list and not a partial one.
    QTest::newRow("invalid JSON") << QByteArray("[\"%1\",") << QStringList{};
    QTest::newRow("an object") << QByteArray("{\"paths\":[\"%1\"]}") << QStringList{};
    // A single bad byte in the second string discards the valid first entry too.
    QTest::newRow("invalid UTF-8") << QByteArray("[\"%1\",\"\xFF\"]") << QStringList{};
    // Inside a valid array, entries are judged one at a time: numbers, null, booleans and missing
    // folders drop out, and the rest keep their order.
    QTest::newRow("mixed array") << QByteArray("[1,\"%1\",null,\"/no/such/folder\",true,\"%2\"]")
                                 << QStringList{"%1", "%2"};
    QTest::newRow("a file is no folder") << QByteArray("[\"%1/file.txt\",\"%2\"]") << QStringList{"%2"};
    // Eleven entries, with %2 in last place: the cut removes it and keeps the first ten. Repeated
    // paths are not merged while loading.
    QTest::newRow("first ten kept")
        << QByteArray("[\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%1\",\"%2\"]")
        << QStringList(10, "%1");
}

void TstRecentProjectsService::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    const QString one = folder("one");
    const QString two = folder("two");
    QVERIFY(writeBytes(nativePath(one, "file.txt"), "x"));
    // The placeholders are filled in here because the temporary folder has a new name for each
    // row.
    QVERIFY(writeBytes(RecentProjectsService::storageFile(),
                       content.replace("%1", one.toUtf8()).replace("%2", two.toUtf8())));
    RecentProjectsService service;
    QSignalSpy changed(&service, &RecentProjectsService::changed);

    QVERIFY(loadAndWait(service));

    QCOMPARE(service.paths(), expected.replaceInStrings("%1", one).replaceInStrings("%2", two));
    // changed must be emitted exactly when the load brought something in; an empty result stays
    // silent.
    QCOMPARE(changed.isEmpty(), expected.isEmpty());
}

void TstRecentProjectsService::loadKeepsDroppedPathsInTheFile()
{
    const QByteArray content = "[\"/no/such/folder\",\"" + folder("kept").toUtf8() + "\"]";
    QVERIFY(writeBytes(RecentProjectsService::storageFile(), content));
    RecentProjectsService service;

    QVERIFY(loadAndWait(service));

    QCOMPARE(service.paths(), QStringList{folder("kept")});
    // Loading only filters the list in memory. The missing folder remains in the file, which is
    // not written back.
    QCOMPARE(readBytes(RecentProjectsService::storageFile()), content);
}

void TstRecentProjectsService::loadKeepsAFolderOpenedMeanwhile()
{
    const QByteArray stored = "[\"" + folder("stored").toUtf8() + "\"]";
    QVERIFY(writeBytes(RecentProjectsService::storageFile(), stored));
    RecentProjectsService service;

    // Only starts the load. The add() below happens before its result has been taken over.
    service.load();
    service.add(folder("opened"));
    // Written now, the new list could be read back in place of the stored one.
    QCOMPARE(readBytes(RecentProjectsService::storageFile()), stored);
    QVERIFY(QTest::qWaitFor([&] { return !service.isLoading(); }));

    // The folder opened meanwhile stays in front and the stored one follows, so neither replaces
    // the other. Only now is the merged list written.
    const QStringList expected{folder("opened"), folder("stored")};
    QCOMPARE(service.paths(), expected);
    QCOMPARE(readBytes(RecentProjectsService::storageFile()),
             QJsonDocument(QJsonArray::fromStringList(expected)).toJson(QJsonDocument::Compact));
}

void TstRecentProjectsService::removePresentPath()
{
    RecentProjectsService service;
    service.add(folder("a"));
    service.add(folder("b"));
    // Created after the two adds, so that what it records can only come from remove().
    QSignalSpy changed(&service, &RecentProjectsService::changed);

    service.remove(folder("a"));

    QCOMPARE(service.paths(), QStringList{folder("b")});
    QVERIFY(!changed.isEmpty());
    QCOMPARE(readBytes(RecentProjectsService::storageFile()), "[\"" + folder("b").toUtf8() + "\"]");
}

void TstRecentProjectsService::removeAbsentPathWritesNothing()
{
    RecentProjectsService service;
    service.add(folder("a"));
    // With the file gone, even a rewrite of identical content would be noticed, because it would
    // bring the file back.
    QVERIFY(QFile::remove(RecentProjectsService::storageFile()));
    QSignalSpy changed(&service, &RecentProjectsService::changed);

    service.remove(folder("b"));

    QCOMPARE(service.paths(), QStringList{folder("a")});
    QVERIFY(changed.isEmpty());
    QVERIFY(!QFileInfo::exists(RecentProjectsService::storageFile()));
}

void TstRecentProjectsService::fullDiskKeepsTheStoredList()
{
    RecentProjectsService service;
    service.add(folder("stored"));
    const QString file = RecentProjectsService::storageFile();
    // Read before the mount, which hides the folder's earlier content.
    const QByteArray stored = readBytes(file);
    // The disk is mounted over the list's folder: the list goes onto it first.
    FullDisk disk(QFileInfo(file).absolutePath());
    QVERIFY(writeBytes(file, stored));
    QVERIFY(disk.fill(0));

    disk.run([&] { service.add(folder("opened")); });

    // The folder is listed for the running program even though it could not be stored.
    QCOMPARE(service.paths(), (QStringList{folder("opened"), folder("stored")}));
    // The old bytes are still complete. Writing straight into the file would have emptied it
    // before the lack of space was noticed.
    QCOMPARE(readBytes(file), stored);
}

void TstRecentProjectsService::trailingSeparatorIsTheSameFolder()
{
    const QString project = folder("project");
    // Written directly, since add() would strip the separator and leave load() nothing to
    // normalise.
    QVERIFY(writeBytes(RecentProjectsService::storageFile(),
                       QJsonDocument(QJsonArray{project + QDir::separator()}).toJson(QJsonDocument::Compact)));
    RecentProjectsService service;
    QVERIFY(loadAndWait(service));
    QCOMPARE(service.paths(), QStringList{project});
    QCOMPARE(paths::lastComponentOfAnyStyle(service.paths().first()), QStringLiteral("project"));

    // Both spellings have to end up as the entry that is already there, not as a second or third
    // one.
    service.add(project + QDir::separator());
    service.add(project);

    QCOMPARE(service.paths(), QStringList{project});
    // The entry is held without the separator, so remove() has to normalise its argument before
    // comparing.
    service.remove(project + QDir::separator());
    QVERIFY(service.paths().isEmpty());
}

// Loading needs an event loop, which a core application provides; nothing here opens a window.
QTEST_GUILESS_MAIN(TstRecentProjectsService)
#include "tst_recent_projects_service.moc"
