/*
 * Checks how ProjectService turns a folder on disk into a tree of ProjectFile nodes, and how
 * opening or closing a project puts that tree into a service or keeps it out. The scan tests call
 * the static scanDirectory() directly and compare names and paths. The project tests go through
 * openProject(), whose result arrives later, so they wait before they read files(). init() gives
 * each run, including each data row, a new temporary folder, and at(), makeFolder() and makeFile()
 * build on it. The environment is shared by the whole process, so defaultProjectsDir() puts back
 * what it changes.
 */
#include "project_fixture.h"

#include "core/paths.h"
#include "features/project/project_service.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace project_fixture;

class TstProjectScan : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void scanOrder_data();
    void scanOrder();
    void nestedFoldersKeepFullPaths();
    void emptyAndUnlistableFolders();
    void linksAreFollowedWithoutLooping();
    void deepLinkCycleEndsAtTheLink();
    void missingFolderScansEmpty();

    void openProjectNotifiesAfterTheScan();
    void openMissingFolderStillReportsIt();
    void staleScanNeverLands();
    void closeWhileScanningKeepsTreeEmpty();

    void findNode_data();
    void findNode();

    void defaultProjectsDir_data();
    void defaultProjectsDir();

private:
    // Native separators matter because tests compare this path, and paths joined to it, with the
    // service's paths as exact strings.
    QString root() const { return QDir::toNativeSeparators(m_dir->path()); }
    QString at(const QString &relative) const { return nativePath(m_dir->path(), relative); }
    void makeFolder(const QString &relative) { QVERIFY(QDir().mkpath(at(relative))); }
    // Tests pass nested paths such as "src/x/deep.tvk" without making the folders first, so this
    // relies on writeBytes() creating missing parents.
    void makeFile(const QString &relative) { QVERIFY(writeBytes(at(relative), "x")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstProjectScan::init()
{
    // Assigning a new directory destroys the previous one, and QTemporaryDir deletes its folder at
    // that point, so files of one row can't show up in the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstProjectScan::scanOrder_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    // Folders carry a trailing slash here, in the form names() returns, which tells a folder from
    // a file of the same name.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("skip rules are case-sensitive")
        << QStringList{"src", "Build", "build", ".git", "dist"} << QStringList{"notes.txt"}
        << QStringList{"Build/", "src/", "notes.txt"};
    // The plain file "target" is left out just as the folder "node_modules" is, and so is the dot
    // file, which leaves main.tvk alone.
    QTest::newRow("a file named like a skipped folder")
        << QStringList{"node_modules"} << QStringList{"target", "main.tvk", ".hidden.tvk"}
        << QStringList{"main.tvk"};
    // By character code "B" (66) would come before "a" (97); ignoring case, a.txt comes first.
    QTest::newRow("names compare ignoring case")
        << QStringList{"Z"} << QStringList{"B.txt", "a.txt"} << QStringList{"Z/", "a.txt", "B.txt"};
    // "zeta" precedes "a.tvk" because the kind of node is compared before the name.
    QTest::newRow("folders before files")
        << QStringList{"zeta", "Alpha"} << QStringList{"a.tvk", "Zed.tvk"}
        << QStringList{"Alpha/", "zeta/", "a.tvk", "Zed.tvk"};
    QTest::newRow("Devanagari after Latin")
        << QStringList{} << QStringList{"नमस्ते.tvk", "z.tvk"} << QStringList{"z.tvk", "नमस्ते.tvk"};
}

void TstProjectScan::scanOrder()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    for (const QString &folder : folders)
        makeFolder(folder);
    for (const QString &file : files)
        makeFile(file);

    const QList<ProjectFile> nodes = ProjectService::scanDirectory(root());

    QCOMPARE(names(nodes), expected);
    // This checks top-level paths only; nestedFoldersKeepFullPaths() covers the deeper ones.
    for (const ProjectFile &node : nodes)
        QCOMPARE(node.path, paths::join(root(), node.name));
}

void TstProjectScan::nestedFoldersKeepFullPaths()
{
    makeFile("src/x/deep.tvk");
    makeFile("src/main.tvk");

    const QList<ProjectFile> nodes = ProjectService::scanDirectory(root());

    QCOMPARE(names(nodes), QStringList{"src/"});
    const ProjectFile &src = nodes.first();
    // The rule of folders before files holds inside subfolders too, and each path below starts at
    // the project root, not at the parent folder.
    QCOMPARE(names(src.children), (QStringList{"x/", "main.tvk"}));
    QCOMPARE(src.children.first().children.first().path, at("src/x/deep.tvk"));
    QCOMPARE(src.children.last().path, at("src/main.tvk"));
}

void TstProjectScan::emptyAndUnlistableFolders()
{
    makeFolder("empty");
    makeFile("locked/secret.tvk");
    QFile::setPermissions(at("locked"), QFileDevice::Permissions());
    // Probes whether removing the permissions had any effect: the folder holds one file, so a
    // non-empty listing means this user can read it regardless.
    const bool listable = !QDir(at("locked")).entryList(QDir::Files).isEmpty();

    const QList<ProjectFile> nodes = ProjectService::scanDirectory(root());
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // a folder that QTemporaryDir may be unable to delete.
    QFile::setPermissions(at("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(names(nodes), (QStringList{"empty/", "locked/"}));
    QVERIFY(nodes.first().children.isEmpty());
    // The skip comes late so that the checks above, which hold for any user, still run.
    if (listable)
        QSKIP("folder permissions are not enforced for this user (root)");
    QVERIFY(nodes.last().children.isEmpty());
}

void TstProjectScan::linksAreFollowedWithoutLooping()
{
    QTemporaryDir outside;
    QVERIFY(writeBytes(nativePath(outside.path(), "shared/lib.tvk"), "x"));
    makeFile("a/main.tvk");
    QVERIFY(QFile::link(root(), at("a/up")));                 // back to the project root
    QVERIFY(QFile::link(at("a"), at("a/self")));              // to its own folder
    QVERIFY(QFile::link(nativePath(outside.path(), "shared"), at("shared")));
    QVERIFY(QFile::link(at("missing"), at("dangling")));

    const QList<ProjectFile> nodes = ProjectService::scanDirectory(root());

    // A link to a folder is listed as a folder, while a link whose target is missing is listed as
    // a file and so sorts last.
    QCOMPARE(names(nodes), (QStringList{"a/", "shared/", "dangling"}));
    const ProjectFile &a = nodes.at(0);
    QCOMPARE(names(a.children), (QStringList{"self/", "up/", "main.tvk"}));
    // Both links lead to a folder the scan is already inside, so they appear as folders without
    // children; following them would never end.
    QVERIFY(a.children.at(0).children.isEmpty());
    QVERIFY(a.children.at(1).children.isEmpty());
    // The path runs through the link inside the project, not through the real folder outside it.
    QCOMPARE(nodes.at(1).children.first().path, at("shared/lib.tvk"));
}

void TstProjectScan::deepLinkCycleEndsAtTheLink()
{
    makeFile("d1/d2/d3/d4/d5/leaf.tvk");
    // The link points from d5 back to d2, three levels up, so comparing a link with its immediate
    // parent alone would miss the cycle.
    QVERIFY(QFile::link(at("d1/d2"), at("d1/d2/d3/d4/d5/loop")));

    const QList<ProjectFile> nodes = ProjectService::scanDirectory(root());

    const std::optional<ProjectFile> loop = ProjectService::findNode(nodes, at("d1/d2/d3/d4/d5/loop"));
    QVERIFY(loop);
    QVERIFY(loop->isDirectory);
    QVERIFY(loop->children.isEmpty());
    // Stopping at the link must not cut off its neighbours in the same folder.
    QVERIFY(ProjectService::findNode(nodes, at("d1/d2/d3/d4/d5/leaf.tvk")));
}

void TstProjectScan::missingFolderScansEmpty()
{
    // A missing folder gives the same empty list as an empty one, so callers can't tell the two
    // apart from this result.
    QVERIFY(ProjectService::scanDirectory(at("nowhere")).isEmpty());
}

void TstProjectScan::openProjectNotifiesAfterTheScan()
{
    makeFile("main.tvk");
    ProjectService service;
    // The spies are attached before opening so that no early signal is missed; the checks ask for
    // at least one of each, not an exact number.
    QSignalSpy changed(&service, &ProjectService::changed);
    QSignalSpy treeChanged(&service, &ProjectService::treeChanged);

    QVERIFY(openAndWait(service, root()));

    QCOMPARE(service.rootPath(), std::optional<QString>(root()));
    QCOMPARE(names(service.files()), QStringList{"main.tvk"});
    QVERIFY(!changed.isEmpty());
    QVERIFY(!treeChanged.isEmpty());
    QVERIFY(!service.isScanning());
}

void TstProjectScan::openMissingFolderStillReportsIt()
{
    ProjectService service;
    QStringList opened;
    service.setOnProjectOpened([&](const QString &path) { opened.append(path); });

    QVERIFY(openAndWait(service, at("nowhere")));

    QCOMPARE(service.rootPath(), std::optional<QString>(at("nowhere")));
    QVERIFY(service.files().isEmpty());
    // The callback runs once with the requested path even though there was nothing to scan, and
    // that path also becomes the root.
    QCOMPARE(opened, QStringList{at("nowhere")});
}

void TstProjectScan::staleScanNeverLands()
{
    // A is large so its scan tends to end after B's; the result must not
    // depend on which ends first.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 50; ++j)
            makeFile(QStringLiteral("A/f%1/file%2.tvk").arg(i).arg(j));
    makeFile("B/only.tvk");
    ProjectService service;
    QStringList opened;
    service.setOnProjectOpened([&](const QString &path) { opened.append(path); });
    bool aDone = false;
    bool bDone = false;

    // The second call comes before the event loop runs again, so B replaces A while A's scan is
    // still outstanding.
    service.openProject(at("A"), [&] { aDone = true; });
    service.openProject(at("B"), [&] { bDone = true; });

    // Both completion callbacks must run, the one for the replaced project included, or this wait
    // times out.
    QVERIFY(QTest::qWaitFor([&] { return aDone && bDone; }));
    QCOMPARE(service.rootPath(), std::optional<QString>(at("B")));
    QCOMPARE(pathsOf(service.files()), QStringList{at("B/only.tvk")});
    // Either scan may finish first, so the order of the callbacks is not fixed and the list is
    // sorted before comparing.
    opened.sort();
    QCOMPARE(opened, (QStringList{at("A"), at("B")}));
}

void TstProjectScan::closeWhileScanningKeepsTreeEmpty()
{
    makeFile("main.tvk");
    ProjectService service;

    service.openProject(root());
    service.closeProject();

    QVERIFY(QTest::qWaitFor([&] { return !service.isScanning(); }));
    // The root must be unset rather than an empty string, and main.tvk from the abandoned scan
    // must not appear.
    QCOMPARE(service.rootPath(), std::nullopt);
    QVERIFY(service.files().isEmpty());
}

void TstProjectScan::findNode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedName");

    // "a" holds a child with its own path, and "b" comes after a child that
    // claims b's path: the walk is depth-first, pre-order.
    QTest::newRow("top-level node before its children") << "/r/a" << "a";
    QTest::newRow("nested node") << "/r/a/x" << "x";
    QTest::newRow("earlier subtree before later top-level node") << "/r/b" << "shadow";
    QTest::newRow("no match") << "/r/zzz" << "";
}

void TstProjectScan::findNode()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedName);
    // Looking up "/r/b" visits a, a-again, x and then shadow, which matches before the walk gets
    // to the top-level b.
    const QList<ProjectFile> tree = {
        {"a", "/r/a", true, {{"a-again", "/r/a", false, {}}, {"x", "/r/a/x", false, {}}, {"shadow", "/r/b", false, {}}}},
        {"b", "/r/b", true, {}},
    };

    const std::optional<ProjectFile> node = ProjectService::findNode(tree, path);

    // An empty expected name stands for "no node found".
    QCOMPARE(node ? node->name : QString(), expectedName);
}

void TstProjectScan::defaultProjectsDir_data()
{
    // An invalid QVariant means the variable is unset; QVariant("") means it is set to an empty
    // string.
    QTest::addColumn<QVariant>("userProfile");
    QTest::addColumn<QVariant>("home");
    QTest::addColumn<QString>("expectedBase");

    QTest::newRow("USERPROFILE first") << QVariant("/users/ram") << QVariant("/home/ram") << "/users/ram";
    QTest::newRow("HOME without USERPROFILE") << QVariant() << QVariant("/home/ram") << "/home/ram";
    QTest::newRow("neither set") << QVariant() << QVariant() << ".";
    // An empty variable counts as unset, never as the root of the drive.
    QTest::newRow("USERPROFILE set but empty") << QVariant("") << QVariant("/home/ram") << "/home/ram";
    QTest::newRow("both set but empty") << QVariant("") << QVariant("") << ".";
}

void TstProjectScan::defaultProjectsDir()
{
    QFETCH(QVariant, userProfile);
    QFETCH(QVariant, home);
    QFETCH(QString, expectedBase);
    // qEnvironmentVariable() returns an empty string for unset and empty variables alike, so the
    // separate test is needed to restore each one exactly.
    const auto saved = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? QVariant(qEnvironmentVariable(name)) : QVariant();
    };
    const auto setOrUnset = [](const char *name, const QVariant &value) {
        if (value.isValid())
            qputenv(name, value.toString().toUtf8());
        else
            qunsetenv(name);
    };
    const QVariant savedUserProfile = saved("USERPROFILE");
    const QVariant savedHome = saved("HOME");
    setOrUnset("USERPROFILE", userProfile);
    setOrUnset("HOME", home);

    const QString dir = ProjectService::defaultProjectsDir();

    // Restored before the comparison, since a failing QCOMPARE returns and would leave the changed
    // values to later tests.
    setOrUnset("USERPROFILE", savedUserProfile);
    setOrUnset("HOME", savedHome);
    QCOMPARE(dir, expectedBase + QDir::separator() + QStringLiteral("TarvikProjects"));
}

QTEST_GUILESS_MAIN(TstProjectScan)
#include "tst_project_scan.moc"
