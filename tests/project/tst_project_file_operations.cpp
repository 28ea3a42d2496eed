/*
 * Checks how renaming, deleting and creating entries on disk carry over to a project's open tabs,
 * buffers, selection and file tree. init() builds a fresh folder and opens it before each test, so
 * a test starts with a finished scan; paths are written relative to that folder and pass through
 * at(). A typical test sets up tabs, attaches a spy, runs one operation, then looks at the
 * service, the disk and sometimes the tree after a rescan. Refused renames and a failed delete are
 * compared with an OpenState snapshot.
 */
#include "project_fixture.h"

#include "features/project/project_service.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace project_fixture;

// The open-file state that a failed operation must leave untouched.
struct OpenState
{
    QStringList tabPaths;
    QStringList tabNames;
    std::optional<QString> activePath;
    std::optional<QString> selectedPath;
    // Keyed by full path. A file without a buffer is kept as an empty optional, so a buffer that
    // appears is noticed as well as one that vanishes.
    QMap<QString, std::optional<QString>> buffers;
    QMap<QString, std::optional<QString>> saved;

    friend bool operator==(const OpenState &, const OpenState &) = default;
};

class TstProjectFileOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void renameRepointsOpenFiles_data();
    void renameRepointsOpenFiles();
    void renameClearsOnlyTheRenamedSelection_data();
    void renameClearsOnlyTheRenamedSelection();
    void renameRefused_data();
    void renameRefused();
    void renameOntoAStaleClosedBuffer();

    void deleteDropsOpenFiles_data();
    void deleteDropsOpenFiles();
    void deleteRemovesLinksNotTargets_data();
    void deleteRemovesLinksNotTargets();
    void deleteMissingEntryFails();

    void createFile_data();
    void createFile();
    void createDirectory_data();
    void createDirectory();
    void namesThatLeaveTheProject_data();
    void namesThatLeaveTheProject();

    void refreshWithoutProjectNotifies();
    void selectNodeNotifies();

private:
    QString at(const QString &relative) const { return nativePath(m_dir->path(), relative); }
    QStringList at(const QStringList &relatives) const
    {
        QStringList result;
        for (const QString &relative : relatives)
            result.append(at(relative));
        return result;
    }
    ProjectFile node(const QString &relative) const
    {
        const std::optional<ProjectFile> found = ProjectService::findNode(m_service->files(), at(relative));
        // An entry missing from the tree still gets a node, marked as no folder, so that a test
        // can select a path such as src/none.tvk.
        return found ? *found : ProjectFile{paths::fileName(at(relative)), at(relative), false, {}};
    }
    void openTabs(const QStringList &relatives)
    {
        for (const QString &relative : relatives)
            m_service->openTab(node(relative));
    }
    OpenState openState(const QStringList &relatives) const
    {
        // Only the path of the selected node goes into the snapshot; its children and kind are not
        // compared.
        const std::optional<ProjectFile> &selected = m_service->selectedNode();
        OpenState state{pathsOf(m_service->openFiles()), names(m_service->openFiles()), m_service->activePath(),
                        selected ? std::optional<QString>(selected->path) : std::nullopt, {}, {}};
        for (const QString &path : at(relatives)) {
            state.buffers.insert(path, m_service->buffer(path));
            state.saved.insert(path, m_service->savedContent(path));
        }
        return state;
    }

    // Declared before the service and so destroyed after it, the order cleanup() also follows.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectService> m_service;
};

// src2 begins with src, and a.tvk.bak with a.tvk, so a match on the bare start of a path would hit
// the wrong entry. The rename and delete tables lean on these pairs.
const QStringList allFiles{"notes.txt", "src/demo.tvk", "src/a.tvk", "src/a.tvk.bak", "src/x/b.tvk", "src2/c.tvk"};

void TstProjectFileOperations::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each file holds its own relative path, for example "saved notes.txt", so a later read shows
    // which file the text came from.
    for (const QString &file : allFiles)
        QVERIFY(writeBytes(at(file), "saved " + file.toUtf8()));
    QVERIFY(QDir().mkpath(at("empty")));
    m_service = std::make_unique<ProjectService>();
    // Waits for the scan, since node() looks entries up in the finished tree.
    QVERIFY(openAndWait(*m_service, QDir::toNativeSeparators(m_dir->path())));
}

void TstProjectFileOperations::cleanup()
{
    // The service goes first, while the folder it has open still exists.
    m_service.reset();
    m_dir.reset();
}

void TstProjectFileOperations::renameRepointsOpenFiles_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("closed");  // opened, then closed: buffers kept
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<QStringList>("expectedTabs");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QString>("expectedActive");
    QTest::addColumn<QStringList>("movedBuffers");  // old path -> new path pairs
    // The file that must be unsaved after the rename, under its new path if it moved and its old
    // one if it did not.
    QTest::addColumn<QString>("dirtyAfter");

    QTest::newRow("file rename keeps its place and unsaved state")
        << QStringList{"notes.txt", "src/demo.tvk", "src2/c.tvk"} << QStringList{} << "src/demo.tvk" << "src/demo.tvk"
        << "src/demo.tvk" << "src/main.tvk"
        << QStringList{"notes.txt", "src/main.tvk", "src2/c.tvk"} << QStringList{"notes.txt", "main.tvk", "c.tvk"}
        << "src/main.tvk" << QStringList{"src/demo.tvk", "src/main.tvk"} << "src/main.tvk";
    // demo.tvk has a buffer but no tab, so it appears among the moved buffers and not among the
    // expected tabs.
    QTest::newRow("folder rename spares the sibling src2")
        << QStringList{"src/a.tvk", "src/x/b.tvk", "src2/c.tvk"} << QStringList{"src/demo.tvk"} << "src/x/b.tvk" << "src/a.tvk"
        << "src" << "lib"
        << QStringList{"lib/a.tvk", "lib/x/b.tvk", "src2/c.tvk"} << QStringList{"a.tvk", "b.tvk", "c.tvk"}
        << "lib/x/b.tvk"
        << QStringList{"src/a.tvk", "lib/a.tvk", "src/x/b.tvk", "lib/x/b.tvk", "src/demo.tvk", "lib/demo.tvk"}
        << "lib/a.tvk";
    QTest::newRow("file rename spares a.tvk.bak")
        << QStringList{"src/a.tvk", "src/a.tvk.bak"} << QStringList{} << "src/a.tvk.bak" << "src/a.tvk.bak"
        << "src/a.tvk" << "src/z.tvk"
        << QStringList{"src/z.tvk", "src/a.tvk.bak"} << QStringList{"z.tvk", "a.tvk.bak"}
        << "src/a.tvk.bak" << QStringList{"src/a.tvk", "src/z.tvk"} << "src/a.tvk.bak";
    // The renamed file is open behind another active tab, which must stay active.
    QTest::newRow("file moved into another folder")
        << QStringList{"src/demo.tvk", "notes.txt"} << QStringList{} << "src/demo.tvk" << "notes.txt"
        << "notes.txt" << "src2/notes.txt"
        << QStringList{"src/demo.tvk", "src2/notes.txt"} << QStringList{"demo.tvk", "notes.txt"}
        << "src/demo.tvk" << QStringList{"notes.txt", "src2/notes.txt"} << "src2/notes.txt";
    QTest::newRow("folder moved into another folder")
        << QStringList{"src/x/b.tvk", "src/a.tvk"} << QStringList{} << "src/x/b.tvk" << "src/x/b.tvk"
        << "src/x" << "src2/x"
        << QStringList{"src2/x/b.tvk", "src/a.tvk"} << QStringList{"b.tvk", "a.tvk"}
        << "src2/x/b.tvk" << QStringList{"src/x/b.tvk", "src2/x/b.tvk"} << "src2/x/b.tvk";
}

void TstProjectFileOperations::renameRepointsOpenFiles()
{
    QFETCH(QStringList, open);
    QFETCH(QStringList, closed);
    QFETCH(QString, active);
    QFETCH(QString, edited);
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(QStringList, expectedTabs);
    QFETCH(QStringList, expectedNames);
    QFETCH(QString, expectedActive);
    QFETCH(QStringList, movedBuffers);
    QFETCH(QString, dirtyAfter);
    // Opening and closing leaves a buffer without a tab. This comes before the other tabs are
    // opened, so the strip holds just those in their given order.
    openTabs(closed);
    for (const QString &file : closed)
        m_service->closeTab(at(file));
    openTabs(open);
    m_service->activateTab(at(active));
    m_service->setBuffer(at(edited), "unsaved");
    // Taken after the edit, so the unsaved text is part of what must move. The key is the old
    // relative path.
    QMap<QString, std::pair<std::optional<QString>, std::optional<QString>>> before;
    for (qsizetype i = 0; i < movedBuffers.size(); i += 2)
        before.insert(movedBuffers.at(i), {m_service->buffer(at(movedBuffers.at(i))),
                                           m_service->savedContent(at(movedBuffers.at(i)))});
    // Attached after the setup, whose own signals could otherwise satisfy the check below.
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(m_service->renameFile(at(oldPath), at(newPath)));

    QVERIFY(!changed.isEmpty());  // the tab strip updates before the rescan lands
    QCOMPARE(pathsOf(m_service->openFiles()), at(expectedTabs));
    QCOMPARE(names(m_service->openFiles()), expectedNames);
    QCOMPARE(m_service->activePath(), std::optional<QString>(at(expectedActive)));
    for (qsizetype i = 0; i < movedBuffers.size(); i += 2) {
        const QString from = at(movedBuffers.at(i));
        const QString to = at(movedBuffers.at(i + 1));
        // The texts must have moved, not been copied: the old path keeps neither.
        QCOMPARE(m_service->buffer(from), std::nullopt);
        QCOMPARE(m_service->savedContent(from), std::nullopt);
        QCOMPARE(m_service->buffer(to), before.value(movedBuffers.at(i)).first);
        QCOMPARE(m_service->savedContent(to), before.value(movedBuffers.at(i)).second);
    }
    QVERIFY(m_service->isDirty(at(dirtyAfter)));
    QVERIFY(!QFileInfo::exists(at(oldPath)));
    QVERIFY(QFileInfo::exists(at(newPath)));
    // The tree is checked only after a finished rescan, because the rename returns before it has
    // caught up.
    QVERIFY(refreshAndWait(*m_service));
    QVERIFY(ProjectService::findNode(m_service->files(), at(newPath)));
    QVERIFY(!ProjectService::findNode(m_service->files(), at(oldPath)));
}

void TstProjectFileOperations::renameClearsOnlyTheRenamedSelection_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("the selected file") << "src/demo.tvk" << "src/demo.tvk" << "src/main.tvk" << true;
    QTest::newRow("the selected folder") << "src" << "src" << "lib" << true;
    // Only an exact match clears the selection: it keeps the path src/demo.tvk although the folder
    // is now called lib.
    QTest::newRow("a file inside the renamed folder") << "src/demo.tvk" << "src" << "lib" << false;
    QTest::newRow("another file") << "notes.txt" << "src/demo.tvk" << "src/main.tvk" << false;
}

void TstProjectFileOperations::renameClearsOnlyTheRenamedSelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(bool, cleared);
    m_service->selectNode(node(selected));

    QVERIFY(m_service->renameFile(at(oldPath), at(newPath)));

    if (cleared)
        QCOMPARE(m_service->selectedNode(), std::nullopt);
    else
        QCOMPARE(m_service->selectedNode()->path, at(selected));
}

void TstProjectFileOperations::renameRefused_data()
{
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<QString>("goneOutside");  // an open file deleted behind the service's back

    QTest::newRow("onto an existing file") << "src/demo.tvk" << "notes.txt" << "";
    QTest::newRow("file onto an empty folder") << "src/demo.tvk" << "empty" << "";
    // A plain POSIX rename() lets a folder replace an empty one, so this row holds the service to
    // a stricter rule than the system's.
    QTest::newRow("folder onto an empty folder") << "src" << "empty" << "";
    QTest::newRow("folder onto itself") << "src" << "src" << "";
    // src/x exists, so a missing parent is not the reason for this refusal; the target lies inside
    // the folder being moved.
    QTest::newRow("folder into its own subfolder") << "src" << "src/x/inner" << "";
    QTest::newRow("missing entry") << "src/none.tvk" << "src/other.tvk" << "";
    // Unlike createFile(), a rename does not make missing parent folders.
    QTest::newRow("into a missing folder") << "notes.txt" << "nowhere/notes.txt" << "";
    QTest::newRow("onto an open tab whose file is gone") << "notes.txt" << "src/x/b.tvk" << "src/x/b.tvk";
    // With src/x gone, the disk alone would allow the move; the tab still open for src/x/b.tvk is
    // what forbids it.
    QTest::newRow("onto a folder holding such a tab") << "src2" << "src/x" << "src/x";
}

void TstProjectFileOperations::renameRefused()
{
    QFETCH(QString, oldPath);
    QFETCH(QString, newPath);
    QFETCH(QString, goneOutside);
    openTabs({"notes.txt", "src/demo.tvk", "src/x/b.tvk"});
    if (!goneOutside.isEmpty())
        QVERIFY(QDir(at(goneOutside)).removeRecursively() || QFile::remove(at(goneOutside)));
    m_service->setBuffer(at("src/demo.tvk"), "unsaved");
    // A successful rename clears this selection, so a refusal that had already touched the state
    // would show in the snapshot.
    m_service->selectNode(node(oldPath));
    // Covers the files without a tab too, and is taken last so that it holds the unsaved text and
    // the selection.
    const OpenState before = openState(allFiles);
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(!m_service->renameFile(at(oldPath), at(newPath)));

    QVERIFY(openState(allFiles) == before);
    QVERIFY(changed.isEmpty());
    // A refusal must not start a rescan either.
    QVERIFY(!m_service->isScanning());
    QCOMPARE(readBytes(at("notes.txt")), QByteArray("saved notes.txt"));
    QCOMPARE(readBytes(at("src/demo.tvk")), QByteArray("saved src/demo.tvk"));
    QVERIFY(QFileInfo(at("empty")).isDir());
}

// A closed tab leaves its buffer behind. When its file is then deleted and another file is renamed
// to that path, no tab stands in the way, and the newcomer's text must win over the leftover.
void TstProjectFileOperations::renameOntoAStaleClosedBuffer()
{
    openTabs({"src/demo.tvk"});
    m_service->setBuffer(at("src/demo.tvk"), "kept after close");
    m_service->closeTab(at("src/demo.tvk"));
    QVERIFY(QFile::remove(at("src/demo.tvk")));
    openTabs({"notes.txt"});

    QVERIFY(m_service->renameFile(at("notes.txt"), at("src/demo.tvk")));

    QCOMPARE(m_service->buffer(at("src/demo.tvk")), std::optional<QString>("saved notes.txt"));
    // The saved text must arrive together with the buffer, so that the renamed file does not count
    // as edited.
    QVERIFY(!m_service->isDirty(at("src/demo.tvk")));
    QCOMPARE(pathsOf(m_service->openFiles()), QStringList{at("src/demo.tvk")});
}

void TstProjectFileOperations::deleteDropsOpenFiles_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("expectedTabs");
    QTest::addColumn<QString>("expectedActive");

    // The active b.tvk goes, and the nearest survivor on its right, c.tvk, takes over rather than
    // notes.txt on its left.
    QTest::newRow("folder with an active and a dirty tab")
        << QStringList{"src/a.tvk", "notes.txt", "src/x/b.tvk", "src2/c.tvk", "src/demo.tvk"} << "src/x/b.tvk" << "src"
        << QStringList{"notes.txt", "src2/c.tvk"} << "src2/c.tvk";
    QTest::newRow("inactive file keeps the active tab")
        << QStringList{"src/a.tvk", "notes.txt"} << "notes.txt" << "src/a.tvk"
        << QStringList{"notes.txt"} << "notes.txt";
    // Nothing stands to the right of the active tab, so the one on its left takes over.
    QTest::newRow("file spares a.tvk.bak")
        << QStringList{"src/a.tvk.bak", "src/a.tvk"} << "src/a.tvk" << "src/a.tvk"
        << QStringList{"src/a.tvk.bak"} << "src/a.tvk.bak";
    QTest::newRow("the only tab")
        << QStringList{"notes.txt"} << "notes.txt" << "notes.txt" << QStringList{} << "";
    QTest::newRow("folder src spares src2")
        << QStringList{"src2/c.tvk", "src/a.tvk"} << "src/a.tvk" << "src"
        << QStringList{"src2/c.tvk"} << "src2/c.tvk";
}

void TstProjectFileOperations::deleteDropsOpenFiles()
{
    QFETCH(QStringList, open);
    QFETCH(QString, active);
    QFETCH(QString, deleted);
    QFETCH(QStringList, expectedTabs);
    QFETCH(QString, expectedActive);
    openTabs(open);
    m_service->activateTab(at(active));
    // Unsaved text does not hold up a deletion: in the folder row this is src/a.tvk, which goes
    // with the rest.
    m_service->setBuffer(at(open.first()), "unsaved");
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(m_service->deleteFile(at(deleted)));

    QVERIFY(!changed.isEmpty());
    QCOMPARE(pathsOf(m_service->openFiles()), at(expectedTabs));
    // With no tab left, the service must report no path at all.
    QCOMPARE(m_service->activePath(),
             expectedActive.isEmpty() ? std::nullopt : std::optional<QString>(at(expectedActive)));
    // Tab, buffer, saved text and file on disk stand or fall together for each opened file, so a
    // deleted file leaves no closed buffer behind as closeTab() would.
    for (const QString &file : open) {
        const bool gone = !expectedTabs.contains(file);
        QCOMPARE(m_service->buffer(at(file)).has_value(), !gone);
        QCOMPARE(m_service->savedContent(at(file)).has_value(), !gone);
        QCOMPARE(QFileInfo::exists(at(file)), !gone);
    }
    QVERIFY(!QFileInfo::exists(at(deleted)));
    QVERIFY(refreshAndWait(*m_service));
    QVERIFY(!ProjectService::findNode(m_service->files(), at(deleted)));
}

void TstProjectFileOperations::deleteRemovesLinksNotTargets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("target");  // relative to a folder outside the project

    QTest::newRow("link to a folder") << "linked" << "linked" << "kept";
    QTest::newRow("link to a file") << "linked.tvk" << "linked.tvk" << "kept/keep.tvk";
    // The recursive delete meets the link on its way and must remove it without following it.
    QTest::newRow("link to a folder inside a deleted folder") << "src/linked" << "src" << "kept";
    QTest::newRow("link to a file inside a deleted folder") << "src/x/linked.tvk" << "src" << "kept/keep.tvk";
}

void TstProjectFileOperations::deleteRemovesLinksNotTargets()
{
    QFETCH(QString, link);
    QFETCH(QString, deleted);
    QFETCH(QString, target);
    // A second temporary folder, apart from the project, holds what must survive.
    QTemporaryDir outside;
    QVERIFY(writeBytes(nativePath(outside.path(), "kept/keep.tvk"), "keep me"));
    // Made after the scan in init() with no refresh since, so the deletion cannot count on the
    // tree knowing the link.
    QVERIFY(QFile::link(nativePath(outside.path(), target), at(link)));

    QVERIFY(m_service->deleteFile(at(deleted)));

    // Asks about the link itself. exists() follows links and would also say no for a leftover link
    // whose target is gone.
    QVERIFY(!QFileInfo(at(link)).isSymLink());
    QVERIFY(!QFileInfo::exists(at(deleted)));
    QCOMPARE(readBytes(nativePath(outside.path(), "kept/keep.tvk")), QByteArray("keep me"));
}

void TstProjectFileOperations::deleteMissingEntryFails()
{
    openTabs({"notes.txt"});
    const OpenState before = openState(allFiles);
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(!m_service->deleteFile(at("none.tvk")));

    QVERIFY(openState(allFiles) == before);
    QVERIFY(changed.isEmpty());
    QVERIFY(!m_service->isScanning());
}

void TstProjectFileOperations::createFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("created");

    QTest::newRow("with two missing parent folders") << "new/deeper/file.tvk" << true;
    QTest::newRow("in an existing folder") << "src/new.tvk" << true;
    QTest::newRow("an existing file") << "notes.txt" << false;
    QTest::newRow("a folder of that name") << "empty" << false;
    // notes.txt is a file, so it cannot serve as a parent folder, and it must not be replaced by
    // one.
    QTest::newRow("under a file") << "notes.txt/inner.tvk" << false;
}

void TstProjectFileOperations::createFile()
{
    QFETCH(QString, path);
    QFETCH(bool, created);
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QCOMPARE(m_service->createFile(at(path)), created);

    // Read before the event loop runs again, so a scan started by the call still counts as
    // running. A refused call must not start one.
    QCOMPARE(m_service->isScanning(), created);
    if (!created) {
        QVERIFY(changed.isEmpty());
        // These are the entries that the refused paths run into; they must keep their content and
        // kind.
        QCOMPARE(readBytes(at("notes.txt")), QByteArray("saved notes.txt"));
        QVERIFY(QFileInfo(at("empty")).isDir());
        return;
    }
    QVERIFY(QFileInfo(at(path)).isFile());
    QCOMPARE(QFileInfo(at(path)).size(), 0);
    // The wait runs the event loop until the service signals. The tree is read right after, so the
    // first signal must already come with the new entry in place, unlike renameFile(), which
    // signals ahead of its rescan.
    QVERIFY(QTest::qWaitFor([&] { return !changed.isEmpty(); }));
    QVERIFY(ProjectService::findNode(m_service->files(), at(path)));
}

void TstProjectFileOperations::createDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("created");

    QTest::newRow("with missing parent folders") << "new/deeper/folder" << true;
    // An existing folder is a refusal here, unlike with QDir::mkpath(), which returns true for
    // one.
    QTest::newRow("an existing folder") << "src" << false;
    QTest::newRow("a file of that name") << "notes.txt" << false;
}

void TstProjectFileOperations::createDirectory()
{
    QFETCH(QString, path);
    QFETCH(bool, created);
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QCOMPARE(m_service->createDirectory(at(path)), created);

    // As with createFile(), a scan goes with success and only with success.
    QCOMPARE(m_service->isScanning(), created);
    if (!created) {
        QVERIFY(changed.isEmpty());
        QCOMPARE(readBytes(at("notes.txt")), QByteArray("saved notes.txt"));
        return;
    }
    QVERIFY(QFileInfo(at(path)).isDir());
    QVERIFY(QTest::qWaitFor([&] { return !changed.isEmpty(); }));
    QVERIFY(ProjectService::findNode(m_service->files(), at(path)));
}

void TstProjectFileOperations::namesThatLeaveTheProject_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");   // relative to the folder that holds the project src
    QTest::addColumn<QString>("landing");  // where the entry would end up on disk
    QTest::addColumn<bool>("allowed");

    // The project in this test is src, so a single step up already leaves it.
    QTest::newRow("new file above the project") << "create file" << "src/../escape.tvk" << "escape.tvk" << false;
    QTest::newRow("new folder above the project") << "create folder" << "src/../up" << "up" << false;
    QTest::newRow("rename out of the project") << "rename" << "src/../moved_out.tvk" << "moved_out.tvk" << false;
    // From src/x it takes two steps up to leave the project; one would still land in src.
    QTest::newRow("move up from a subfolder") << "rename" << "src/x/../../moved_out.tvk" << "moved_out.tvk" << false;
    // Read as text, the link and the step up cancel out and leave src/escape.tvk, inside the
    // project. On disk the link leads to src2, whose parent is the folder above the project, so
    // the file would land outside.
    QTest::newRow("up through a link") << "create file" << "src/link/../escape.tvk" << "escape.tvk" << false;
    // A name with a leading slash, joined to the project folder, gives a doubled slash. It is
    // refused even though the path would land inside the project.
    QTest::newRow("an absolute name") << "create file" << "src//abs.tvk" << "src/abs.tvk" << false;
    // Going through the link without stepping up is allowed, though the file ends up in src2,
    // beside the project folder.
    QTest::newRow("into a linked folder") << "create file" << "src/link/inside.tvk" << "src2/inside.tvk" << true;
}

void TstProjectFileOperations::namesThatLeaveTheProject()
{
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QString, landing);
    QFETCH(bool, allowed);
    // The project is src; the link inside it leads to its sibling src2.
    QVERIFY(QFile::link(at("src2"), at("src/link")));
    // Replaces the project that init() opened, so that the rest of the temporary folder now lies
    // outside the project and can be examined.
    QVERIFY(openAndWait(*m_service, at("src")));
    openTabs({"src/demo.tvk"});

    bool done = false;
    if (operation == u"create file")
        done = m_service->createFile(at(target));
    else if (operation == u"create folder")
        done = m_service->createDirectory(at(target));
    else
        done = m_service->renameFile(at("src/demo.tvk"), at(target));

    QCOMPARE(done, allowed);
    // The disk is checked as well as the result, since a call could report failure after it had
    // already written something.
    QCOMPARE(QFileInfo::exists(at(landing)), allowed);
    // For the rename rows this is the file being moved, so it must still be at its old place, and
    // its tab with it.
    QVERIFY(QFileInfo(at("src/demo.tvk")).isFile());
    QCOMPARE(pathsOf(m_service->openFiles()), QStringList{at("src/demo.tvk")});
}

void TstProjectFileOperations::refreshWithoutProjectNotifies()
{
    m_service->closeProject();
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    // With no project there is no folder to scan, but the refresh must still finish and signal, or
    // a caller waiting for it would be left hanging.
    QVERIFY(refreshAndWait(*m_service));

    QVERIFY(!changed.isEmpty());
    QCOMPARE(m_service->rootPath(), std::nullopt);
    QVERIFY(m_service->files().isEmpty());
}

void TstProjectFileOperations::selectNodeNotifies()
{
    QSignalSpy changed(m_service.get(), &ProjectService::changed);
    QSignalSpy selection(m_service.get(), &ProjectService::selectionChanged);

    m_service->selectNode(node("src"));

    QCOMPARE(m_service->selectedNode()->path, at("src"));
    // Also shows that node() found the entry in the tree, since the node it makes up for a missing
    // entry is never a folder.
    QVERIFY(m_service->selectedNode()->isDirectory);
    QVERIFY(!changed.isEmpty());
    QVERIFY(!selection.isEmpty());
}

// The scans need an event loop but no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TstProjectFileOperations)
#include "tst_project_file_operations.moc"
