/*
 * Changes files in a temporary project folder behind the back of a running ProjectService and
 * checks that its tree and open tabs follow. The path is the same throughout: write, rename or
 * delete on disk, let the event loop run with qWaitFor() until the service has noticed, then
 * compare files(), buffers, dirty flags and the arguments of fileChangedOnDisk. Where nothing is
 * supposed to happen, settle() supplies the point at which earlier events have been handled. Most
 * tests share the service opened in init(); those about expansion and clicks use an
 * ExplorerFixture, and the loading test opens a service of its own.
 */
#include "explorer_fixture.h"
#include "project_fixture.h"

#include "features/project/project_service.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace project_fixture;

// Changes made on disk by someone else reach the tree and the open files.
class TstProjectWatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void treeFollowsOutsideChanges_data();
    void treeFollowsOutsideChanges();
    void explorerKeepsOpenFoldersAndSelection();

    void cleanTabTakesTheDiskText_data();
    void cleanTabTakesTheDiskText();
    void laterChangesAreFollowedToo();
    void dirtyTabKeepsTheUsersText();
    void ownSaveIsNotReported();
    void deletedFilesTabKeepsBufferAndSavesBack_data();
    void deletedFilesTabKeepsBufferAndSavesBack();
    void undecodableBytesFromOutsideAreNeverOverwritten_data();
    void undecodableBytesFromOutsideAreNeverOverwritten();

    void foldersBeyondTheBudgetAreWatchedOnceShown();
    void loadingLastsUntilTheFirstScanLands();

private:
    QString at(const QString &relative) const { return nativePath(m_dir->path(), relative); }
    // A node made by hand, with the same fields a scan would give, so openTab() can be called
    // without searching the tree first.
    ProjectFile fileNode(const QString &relative) const { return {paths::fileName(at(relative)), at(relative), false, {}}; }
    // Asks the service's tree and not the disk, so true means that the service has taken the
    // change in.
    bool inTree(const QString &relative) const { return ProjectService::findNode(m_service->files(), at(relative)).has_value(); }
    // Waits until a change far from the files under test has reached the
    // tree: by then every earlier event has been handled as well.
    bool settle()
    {
        // The number makes a new name on each call: marker1.txt, then marker2.txt. A name used
        // before in the same test would already be in the tree and end the wait at once.
        const QString marker = QStringLiteral("marker%1.txt").arg(++m_markers);
        return writeBytes(at(marker), "") && QTest::qWaitFor([&] { return inTree(marker); });
    }

    // Declared before the service so that it is destroyed after it; cleanup() keeps the same order
    // by hand.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectService> m_service;
    int m_markers = 0;
};

void TstProjectWatcher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both files are written before the project is opened and so belong to the first scan. They
    // are the starting point for the tables and texts below: "alpha" at the root, "beta" two
    // folders down.
    QVERIFY(writeBytes(at("a.tvk"), "alpha"));
    QVERIFY(writeBytes(at("lib/deep/b.tvk"), "beta"));
    m_service = std::make_unique<ProjectService>();
    QVERIFY(openAndWait(*m_service, QDir::toNativeSeparators(m_dir->path())));
}

void TstProjectWatcher::cleanup()
{
    // The service goes first; otherwise it would still be watching while its project folder is
    // deleted.
    m_service.reset();
    m_dir.reset();
}

void TstProjectWatcher::treeFollowsOutsideChanges_data()
{
    // A small command: verb, path and, for a rename, the new path. It is split at spaces, so the
    // paths must not contain any.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("created at the root") << "create new.tvk" << QStringList{"new.tvk"} << QStringList{};
    QTest::newRow("created in a nested folder") << "create lib/deep/new.tvk" << QStringList{"lib/deep/new.tvk"}
                                                << QStringList{};
    // The folder does not exist yet; writeBytes() creates missing parents, as init() relies on
    // too.
    QTest::newRow("folder created with a file") << "create made/inside.tvk" << QStringList{"made", "made/inside.tvk"}
                                                << QStringList{};
    QTest::newRow("renamed") << "rename a.tvk c.tvk" << QStringList{"c.tvk"} << QStringList{"a.tvk"};
    // Two folders change at once, and the entry has to leave one and turn up in the other.
    QTest::newRow("moved between folders") << "rename lib/deep/b.tvk b.tvk" << QStringList{"b.tvk"}
                                           << QStringList{"lib/deep/b.tvk"};
    QTest::newRow("folder renamed") << "rename lib/deep lib/shallow" << QStringList{"lib/shallow/b.tvk"}
                                    << QStringList{"lib/deep", "lib/deep/b.tvk"};
    QTest::newRow("deleted") << "delete a.tvk" << QStringList{} << QStringList{"a.tvk"};
    // lib/deep is empty afterwards but stays in the tree as a folder.
    QTest::newRow("nested file deleted") << "delete lib/deep/b.tvk" << QStringList{"lib/deep"}
                                         << QStringList{"lib/deep/b.tvk"};
    // a.tvk is listed so that a tree that had merely been emptied would not pass.
    QTest::newRow("folder deleted") << "delete lib" << QStringList{"a.tvk"} << QStringList{"lib", "lib/deep/b.tvk"};
}

void TstProjectWatcher::treeFollowsOutsideChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    const QStringList words = change.split(u' ');
    if (words[0] == u"create")
        QVERIFY(writeBytes(at(words[1]), "new"));
    else if (words[0] == u"rename")
        QVERIFY(QDir().rename(at(words[1]), at(words[2])));
    else
        QVERIFY(QFileInfo(at(words[1])).isDir() ? QDir(at(words[1])).removeRecursively() : QFile::remove(at(words[1])));

    // Both lists are tested in the same wait, because the tree may pass through states where the
    // new name is there and the old one has not gone yet. An empty list is fulfilled from the
    // start: for "delete a.tvk" only the absence counts.
    QVERIFY(QTest::qWaitFor([&] {
        return std::all_of(present.cbegin(), present.cend(), [&](const QString &p) { return inTree(p); })
            && std::none_of(absent.cbegin(), absent.cend(), [&](const QString &p) { return inTree(p); });
    }));
    // Folders that appeared are watched as well.
    if (words[0] == u"create" && words[1].startsWith(u"made/")) {
        // Written only after inside.tvk has arrived, so it cannot slip in with the scan that found
        // the folder.
        QVERIFY(writeBytes(at("made/later.tvk"), ""));
        QVERIFY(QTest::qWaitFor([&] { return inTree("made/later.tvk"); }));
    }
}

void TstProjectWatcher::explorerKeepsOpenFoldersAndSelection()
{
    ExplorerFixture f({"lib/", "lib/x.tvk", "other/", "other/y.tvk"});
    QVERIFY(f.ready);
    // Two folders are opened and the selection ends up in the second, so the rescan has to bring
    // back more than the folder in use.
    f.clickRow("other");
    QVERIFY(f.tree()->isExpanded(f.index("other")));
    f.clickRow("lib");
    f.clickRow("lib/x.tvk");
    QTRY_COMPARE(f.service.selectedNode()->path, f.path("lib/x.tvk"));

    QVERIFY(writeBytes(f.path("lib/z.tvk"), ""));
    // The new row proves that the rescan has reached the view. Checked earlier, the states below
    // would still be those of the old rows.
    QVERIFY(QTest::qWaitFor([&] { return f.index("lib/z.tvk").isValid(); }));

    // f.index() looks the rows up again; indexes from before the rescan are not reused.
    QVERIFY(f.tree()->isExpanded(f.index("lib")));
    QVERIFY(f.tree()->isExpanded(f.index("other")));
    QCOMPARE(f.service.selectedNode()->path, f.path("lib/x.tvk"));
    QVERIFY(f.index("lib/x.tvk").data(ProjectTreeModel::SelectedRole).toBool());
}

void TstProjectWatcher::cleanTabTakesTheDiskText_data()
{
    QTest::addColumn<bool>("replaceByRename");
    QTest::newRow("written in place") << false;
    // The path then names another file than the one that was opened, so a watch tied to the old
    // file would miss the new text.
    QTest::newRow("replaced by a rename") << true;
}

void TstProjectWatcher::cleanTabTakesTheDiskText()
{
    QFETCH(bool, replaceByRename);
    m_service->openTab(fileNode("a.tvk"));
    // Created after openTab(), so only what follows the opening is recorded.
    QSignalSpy spy(m_service.get(), &ProjectService::fileChangedOnDisk);

    if (replaceByRename) {
        QVERIFY(writeBytes(at("a.tvk.tmp"), "from another editor"));
        // QFile::rename() does not replace an existing file, so the old one has to go first. For a
        // moment the open tab has no file on disk.
        QVERIFY(QFile::remove(at("a.tvk")));
        QVERIFY(QFile::rename(at("a.tvk.tmp"), at("a.tvk")));
    } else {
        QVERIFY(writeBytes(at("a.tvk"), "from another editor"));
    }

    QVERIFY(QTest::qWaitFor([&] { return !spy.isEmpty(); }));
    // The second argument tells whether the tab had unsaved edits; here it had none, and the disk
    // text may replace the buffer.
    QCOMPARE(spy.first(), (QVariantList{at("a.tvk"), false}));
    QCOMPARE(m_service->buffer(at("a.tvk")), QStringLiteral("from another editor"));
    // Buffer and saved text move together. If only the buffer changed, the tab would look edited
    // although nobody typed anything.
    QCOMPARE(m_service->savedContent(at("a.tvk")), QStringLiteral("from another editor"));
    QVERIFY(!m_service->isDirty(at("a.tvk")));
}

void TstProjectWatcher::laterChangesAreFollowedToo()
{
    m_service->openTab(fileNode("lib/deep/b.tvk"));
    // Three rounds, because a watch lost with the first replacement would go unnoticed in a single
    // one. Waiting inside the loop keeps the changes apart.
    for (const QString text : {"one", "two", "three"}) {
        QVERIFY(writeBytes(at("lib/deep/b.tvk.tmp"), text.toUtf8()));
        QVERIFY(QFile::remove(at("lib/deep/b.tvk")));
        QVERIFY(QFile::rename(at("lib/deep/b.tvk.tmp"), at("lib/deep/b.tvk")));
        QVERIFY(QTest::qWaitFor([&] { return m_service->buffer(at("lib/deep/b.tvk")) == text; }));
    }
}

void TstProjectWatcher::dirtyTabKeepsTheUsersText()
{
    m_service->openTab(fileNode("a.tvk"));
    // The buffer now differs from the "alpha" on disk, which makes the tab dirty before the
    // outside change comes.
    m_service->setBuffer(at("a.tvk"), QStringLiteral("my edit"));
    QSignalSpy spy(m_service.get(), &ProjectService::fileChangedOnDisk);

    QVERIFY(writeBytes(at("a.tvk"), "from outside"));

    QVERIFY(QTest::qWaitFor([&] { return !spy.isEmpty(); }));
    // The change is still reported, with true for the unsaved edits, but the buffer stays as the
    // user left it.
    QCOMPARE(spy.first(), (QVariantList{at("a.tvk"), true}));
    QCOMPARE(m_service->buffer(at("a.tvk")), QStringLiteral("my edit"));
    QVERIFY(m_service->isDirty(at("a.tvk")));
    // Saving puts the user's text on disk.
    QVERIFY(m_service->saveFile(at("a.tvk"), QStringLiteral("my edit")));
    // Readable outside text does not block the save: "my edit" replaces "from outside".
    QCOMPARE(readBytes(at("a.tvk")), QByteArray("my edit"));
}

void TstProjectWatcher::ownSaveIsNotReported()
{
    m_service->openTab(fileNode("a.tvk"));
    QSignalSpy spy(m_service.get(), &ProjectService::fileChangedOnDisk);

    QVERIFY(m_service->saveFile(at("a.tvk"), QStringLiteral("saved by us")));
    // A missing signal cannot be waited for. Once the marker is in the tree, an event caused by
    // the save would have been handled too, and an empty spy means something.
    QVERIFY(settle());

    QVERIFY(spy.isEmpty());
    QCOMPARE(m_service->buffer(at("a.tvk")), QStringLiteral("saved by us"));
    QVERIFY(!m_service->isDirty(at("a.tvk")));
}

void TstProjectWatcher::deletedFilesTabKeepsBufferAndSavesBack_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("clean tab") << false;
    QTest::newRow("dirty tab") << true;
}

void TstProjectWatcher::deletedFilesTabKeepsBufferAndSavesBack()
{
    QFETCH(bool, edited);
    const QString file = at("lib/deep/b.tvk");
    // In the clean case the buffer is set to the text it already has, which must not make the tab
    // dirty.
    const QString text = edited ? QStringLiteral("beta, edited") : QStringLiteral("beta");
    m_service->openTab(fileNode("lib/deep/b.tvk"));
    m_service->setBuffer(file, text);

    QVERIFY(QFile::remove(file));
    QVERIFY(QTest::qWaitFor([&] { return !inTree("lib/deep/b.tvk"); }));
    // The tree has dropped the file by now; this also gives later handling of the open tab the
    // time to go wrong.
    QVERIFY(settle());

    QCOMPARE(pathsOf(m_service->openFiles()), QStringList{file});
    QCOMPARE(m_service->activePath(), file);
    QCOMPARE(m_service->buffer(file), text);
    QCOMPARE(m_service->isDirty(file), edited);
    // A file that is gone is not the same as one that cannot be decoded: the buffer remains usable
    // and can be saved.
    QVERIFY(!m_service->isUnreadable(file));

    // Has to write in the clean case as well, although the text equals the last saved one, since
    // there is no file left to hold it.
    QVERIFY(m_service->saveFile(file, text));
    QCOMPARE(readBytes(file), text.toUtf8());
    QVERIFY(!m_service->isDirty(file));
    QVERIFY(QTest::qWaitFor([&] { return inTree("lib/deep/b.tvk"); }));
}

// The service can learn of the bad bytes in two ways, from the watcher or while saving, and the
// outcome has to be the same.
void TstProjectWatcher::undecodableBytesFromOutsideAreNeverOverwritten_data()
{
    QTest::addColumn<bool>("saveAtOnce");
    QTest::newRow("reported by the watcher") << false;
    QTest::newRow("saved before the watcher reports") << true;
}

void TstProjectWatcher::undecodableBytesFromOutsideAreNeverOverwritten()
{
    QFETCH(bool, saveAtOnce);
    const QString file = at("a.tvk");
    m_service->openTab(fileNode("a.tvk"));
    QSignalSpy spy(m_service.get(), &ProjectService::fileChangedOnDisk);
    // Not valid UTF-8: E9 opens a sequence that the following space breaks off, and FF and FE do
    // not occur in UTF-8 at all. The spaces also end the hex escapes.
    const QByteArray outside("caf\xE9 \xFF\xFE written by another program");

    QVERIFY(writeBytes(file, outside));
    if (!saveAtOnce)
        QVERIFY(QTest::qWaitFor([&] { return !spy.isEmpty(); }));

    // Ctrl+S or F5 on the unchanged tab.
    QVERIFY(!m_service->saveFile(file, QStringLiteral("alpha")));
    QVERIFY(m_service->isUnreadable(file));
    QCOMPARE(m_service->buffer(file), QString());
    QVERIFY(!m_service->isDirty(file));
    // With saveAtOnce the event loop has not been run in between, so the report has to come from
    // saveFile() itself.
    QCOMPARE(spy.first(), (QVariantList{file, false}));
    QVERIFY(settle());
    // Compared after settling, so that a write made late, in reaction to the change, would be
    // caught too.
    QCOMPARE(readBytes(file), outside);
}

void TstProjectWatcher::foldersBeyondTheBudgetAreWatchedOnceShown()
{
    // More folders than are watched up front; z/deep is not among them.
    QStringList entries;
    // Derived from the budget, so the test still exceeds it when the constant changes. The number
    // is padded to four digits: 7 becomes many/f0007/.
    for (int i = 0; i < ProjectService::watchedFolderBudget + 100; ++i)
        entries.append(QStringLiteral("many/f%1/").arg(i, 4, 10, QLatin1Char('0')));
    entries.append(QStringLiteral("z/deep/leaf.tvk"));
    ExplorerFixture f(entries);
    QVERIFY(f.ready);
    // Changed while nobody watched it: seen once the folder is opened.
    QVERIFY(writeBytes(f.path("z/deep/before.tvk"), ""));

    // The outer folder has to be opened first; only then is there a row for z/deep to click.
    f.clickRow("z");
    f.clickRow("z/deep");

    QVERIFY(QTest::qWaitFor([&] { return f.index("z/deep/before.tvk").isValid(); }));
    // before.tvk could have been found by reading the folder once on opening. This second file
    // shows that it is being watched from then on.
    QVERIFY(writeBytes(f.path("z/deep/after.tvk"), ""));
    QVERIFY(QTest::qWaitFor([&] { return f.index("z/deep/after.tvk").isValid(); }));
}

void TstProjectWatcher::loadingLastsUntilTheFirstScanLands()
{
    // m_service has finished its first scan in init(), so a new service is needed to see the
    // loading state begin.
    ProjectService service;
    QSignalSpy loading(&service, &ProjectService::projectLoadingChanged);
    QVERIFY(!service.isLoadingProject());

    service.openProject(QDir::toNativeSeparators(m_dir->path()));
    // openProject() returns before the scan is done: loading is already on, one signal has been
    // sent and the tree is still empty.
    QVERIFY(service.isLoadingProject());
    QCOMPARE(loading.size(), 1);
    QVERIFY(service.files().isEmpty());

    QVERIFY(QTest::qWaitFor([&] { return !service.isLoadingProject(); }));
    // One signal for the start and one for the end; progress in between is not announced this way.
    QCOMPARE(loading.size(), 2);
    QVERIFY(!service.files().isEmpty());
    // A later rescan is no loading.
    service.refresh();
    // Asked straight after refresh(), before the event loop runs, so a rescan that switched
    // loading on would be seen.
    QVERIFY(!service.isLoadingProject());
}

// The explorer tests click rows in a view and therefore need a full application object with an
// event loop.
QTEST_MAIN(TstProjectWatcher)
#include "tst_project_watcher.moc"
