/*
 * Runs ProjectService::createSamples against a temporary home folder and checks what reaches the
 * disk and the service. The home variables are redirected once, and the projects folder is deleted
 * before each test and each data row, so no run sees the files of another. A test builds its own
 * service, waits in createSamplesAndWait for the report callback, then compares raw bytes, the
 * root path or the reported failure. The same sample list that the service writes from supplies
 * most expected contents, while a few texts are spelled out here as an independent check.
 */
#include "full_disk.h"
#include "project_fixture.h"

#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"
#include "features/project/sample_project.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace project_fixture;

// The object holds only the temporary home folder and the saved variable; services are local to
// each test, so no open project or tab carries over.
class TstSampleProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void writesKnownTextsExactly_data();
    void writesKnownTextsExactly();
    void writesEverySampleWithoutTrailingLineFeed();
    void opensTheSampleFolderInExplorerOrder();
    void becomesTheNewestRecentProject();
    void secondCallKeepsEditedSamplesAndUserFiles();
    void diskFailureIsReported_data();
    void diskFailureIsReported();

private:
    QString sampleRoot() const { return paths::join(ProjectService::defaultProjectsDir(), sample_project::folderName()); }
    QString samplePath(const SampleFile &sample) const
    {
        return paths::join(paths::join(sampleRoot(), sample.folder), sample.fileName);
    }
    // True when the samples were written and opened; the report goes to result.
    bool createSamplesAndWait(ProjectService &service, SampleWriteResult *result = nullptr)
    {
        // The optional separates "no report yet" from a report whose failed text is empty, which
        // means success.
        std::optional<SampleWriteResult> reported;
        service.createSamples([&](const SampleWriteResult &report) { reported = report; });
        // qWaitFor keeps the event loop running while it waits, so a report delivered through
        // events can arrive. On a time-out the function returns false and leaves result untouched.
        if (!QTest::qWaitFor([&] { return reported.has_value(); }))
            return false;
        // The report is copied out before success is judged, so a caller that gets false can still
        // read which path failed; diskFailureIsReported relies on this.
        if (result)
            *result = *reported;
        return reported->failed.isEmpty();
    }

    QTemporaryDir m_home;
    QByteArray m_savedHome;
};

void TstSampleProject::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Kept so that cleanupTestCase can put HOME back after the last test.
    m_savedHome = qgetenv("HOME");
    qunsetenv("USERPROFILE");
    qputenv("HOME", QDir::toNativeSeparators(m_home.path()).toUtf8());
    // In test mode QStandardPaths returns separate test locations instead of the user's real data
    // and settings folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TstSampleProject::init()
{
    // removeRecursively also returns true when the folder doesn't exist, so the check holds on the
    // first run. It does not remove a plain file of that name, which one diskFailureIsReported row
    // leaves behind; the next line deletes that, and its result is ignored because usually there
    // is no such file.
    QVERIFY(QDir(nativePath(m_home.path(), "TarvikProjects")).removeRecursively());
    QFile::remove(nativePath(m_home.path(), "TarvikProjects"));
}

void TstSampleProject::cleanupTestCase()
{
    qputenv("HOME", m_savedHome);
}

void TstSampleProject::writesKnownTextsExactly_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    // The raw literals keep quotes and line breaks as written. The closing delimiter follows the
    // last character directly, so the expected bytes end without a line feed; moving it to its own
    // line would change the expectation.
    QTest::newRow("hello.tvk") << QStringLiteral("१_आधारभूत") << QStringLiteral("hello.tvk")
                              << QByteArray(R"tvk(लेख("नमस्ते संसार!"))tvk");
    QTest::newRow("comments.tvk") << QStringLiteral("१_आधारभूत") << QStringLiteral("comments.tvk")
                              << QByteArray(R"tvk(# यो एक लाइन कमेन्ट हो
#* यो
   मल्टि-लाइन
   कमेन्ट हो *#
लेख("कमेन्ट पछिको कोड"))tvk");
    QTest::newRow("input.tvk") << QStringLiteral("६_इनपुट_र_फाइल") << QStringLiteral("input.tvk")
                              << QByteArray(R"tvk(# पढ() ले प्रयोगकर्ताबाट इनपुट लिन्छ

कार्य मुख्य()
    लेख "तपाईंको नाम के हो?"
    राख नाम = पढ()

    लेख "तपाईं कति वर्षको हुनुहुन्छ?"
    राख उमेर = पढ()

    लेख "नमस्ते, " + नाम + "! तपाईं " + उमेर + " वर्षको हुनुहुन्छ।"
अन्त्य

मुख्य())tvk");
    // The quoted strings inside this sample contain real line breaks, not escapes. Indenting or
    // joining those lines would change the bytes being compared.
    QTest::newRow("file_handling.tvk") << QStringLiteral("६_इनपुट_र_फाइल") << QStringLiteral("file_handling.tvk")
                              << QByteArray(R"tvk(# फाइल ह्यान्डलिङ: लेख्ने, थप्ने, पढ्ने, जाँच्ने र मेट्ने

कार्य मुख्य()
    स्थिर मार्ग = "notes.txt"

    फाइल_लेख(मार्ग, "पहिलो लाइन
")
    फाइल_थप(मार्ग, "दोस्रो लाइन
")

    लेख "फाइल छ: " + फाइल_अस्तित्व(मार्ग)

    लेख "सामग्री:"
    लेख फाइल_पढ(मार्ग)

    फाइल_मेट(मार्ग)
    लेख "मेटेपछि: " + फाइल_अस्तित्व(मार्ग)
अन्त्य

मुख्य())tvk");
}

void TstSampleProject::writesKnownTextsExactly()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    ProjectService service;

    QVERIFY(createSamplesAndWait(service));

    // Bytes are compared rather than decoded text, so a byte-order mark, a carriage return or an
    // extra final line feed would show up.
    QCOMPARE(readBytes(paths::join(paths::join(sampleRoot(), folder), fileName)), bytes);
}

void TstSampleProject::writesEverySampleWithoutTrailingLineFeed()
{
    ProjectService service;

    QVERIFY(createSamplesAndWait(service));

    // The folder is listed from disk and compared with the whole sample list, so a surplus file
    // fails the test just as a missing one does. QDirIterator returns forward slashes and promises
    // no order, hence the native separators and the sorting of both lists.
    QStringList written;
    QDirIterator it(sampleRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        written.append(QDir::toNativeSeparators(it.next()));
    QStringList expected;
    for (const SampleFile &sample : sample_project::files()) {
        const QString path = paths::join(paths::join(sampleRoot(), sample.folder), sample.fileName);
        expected.append(path);
        const QByteArray bytes = readBytes(path);
        QCOMPARE(bytes, sample.content.toUtf8());
        // Equality with sample.content can't catch a line feed or byte-order mark that is part of
        // the content itself, so both are ruled out separately.
        QVERIFY2(!bytes.endsWith('\n') && !bytes.startsWith("\xEF\xBB\xBF"), qPrintable(path));
    }
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
}

void TstSampleProject::opensTheSampleFolderInExplorerOrder()
{
    ProjectService service;

    QVERIFY(createSamplesAndWait(service));

    QCOMPARE(service.rootPath(), std::optional<QString>(sampleRoot()));
    QCOMPARE(sampleRoot(), QDir::toNativeSeparators(m_home.path()) + QDir::separator() + QStringLiteral("TarvikProjects")
                               + QDir::separator() + QStringLiteral("नमुना प्रोजेक्ट"));
    // The expected order follows the leading Devanagari digits, १ to ६.
    QCOMPARE(names(service.files()), (QStringList{QStringLiteral("१_आधारभूत/"), QStringLiteral("२_कार्य/"), QStringLiteral("३_नियन्त्रण_प्रवाह/"), QStringLiteral("४_सूची/"), QStringLiteral("५_प्रकार_र_OOP/"), QStringLiteral("६_इनपुट_र_फाइल/")}));
}

void TstSampleProject::becomesTheNewestRecentProject()
{
    // QStandardPaths builds application-specific locations from these two names, so they are set
    // before the storage file is looked up. Removing that file then drops entries from an earlier
    // run, which would break the count of two below.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QCoreApplication::setApplicationName(QStringLiteral("TarvikIDE"));
    QFile::remove(RecentProjectsService::storageFile());
    RecentProjectsService recent;
    const QString other = nativePath(m_home.path(), "other");
    QVERIFY(QDir().mkpath(other));
    // An older entry goes in first, so finding the samples at the front proves that they were
    // placed ahead of it and not merely added.
    recent.add(other);
    ProjectService service;
    service.setOnProjectOpened([&](const QString &path) { recent.add(path); });

    QVERIFY(createSamplesAndWait(service));

    // The expected path is canonical, with symbolic links resolved, which matters where the
    // temporary folder is itself reached through a link.
    QCOMPARE(recent.paths().first(), QDir::toNativeSeparators(QFileInfo(sampleRoot()).canonicalFilePath()));
    QCOMPARE(recent.paths().size(), 2);
}

void TstSampleProject::secondCallKeepsEditedSamplesAndUserFiles()
{
    ProjectService service;
    QVERIFY(createSamplesAndWait(service));
    // Three cases are prepared between the two calls: the first sample is edited, the second is
    // deleted, and a file that is no sample is added beside them.
    const SampleFile &hello = sample_project::files().at(0);
    const SampleFile &variables = sample_project::files().at(1);
    const QString extraPath = paths::join(paths::join(sampleRoot(), hello.folder), QStringLiteral("mine.tvk"));
    service.openTab({hello.fileName, samplePath(hello), false, {}});
    QVERIFY(service.saveFile(samplePath(hello), QStringLiteral("edited by the user")));
    QVERIFY(QFile::remove(samplePath(variables)));
    QVERIFY(writeBytes(extraPath, "my own program"));

    SampleWriteResult result;
    QVERIFY(createSamplesAndWait(service, &result));

    // Only the edited sample counts as kept: the deleted one is written again, and the user's own
    // file is not part of the sample list.
    QCOMPARE(result.keptEdits, 1);
    QCOMPARE(readBytes(samplePath(hello)), QByteArray("edited by the user"));
    QCOMPARE(readBytes(samplePath(variables)), variables.content.toUtf8());
    QCOMPARE(readBytes(extraPath), QByteArray("my own program"));
    // The tab opened before the second call is gone afterwards, although its file kept the edit.
    QVERIFY(service.openFiles().isEmpty());
    QCOMPARE(service.rootPath(), std::optional<QString>(sampleRoot()));
}

void TstSampleProject::diskFailureIsReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("failed");

    // The expected failure is a path relative to the sample folder: the first subfolder when no
    // folder can be made, or the first file when only the file can't be written.
    QTest::newRow("a file where the projects folder goes") << "projects folder is a file" << "१_आधारभूत";
    QTest::newRow("a folder where a sample file goes") << "folder in place of hello.tvk" << "१_आधारभूत/hello.tvk";
    QTest::newRow("a full disk") << "full disk" << "१_आधारभूत/hello.tvk";
}

void TstSampleProject::diskFailureIsReported()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, failed);
    const QString projects = nativePath(m_home.path(), "TarvikProjects");
    const SampleFile &hello = sample_project::files().first();
    std::unique_ptr<FullDisk> disk;
    if (obstacle == u"projects folder is a file") {
        QVERIFY(writeBytes(projects, "in the way"));
    } else if (obstacle == u"folder in place of hello.tvk") {
        // This makes a directory under the sample file's own name. The later check therefore asks
        // isFile() and not exists(), since a directory may stand there.
        QVERIFY(QDir().mkpath(samplePath(hello)));
    } else {
        QVERIFY(QDir().mkpath(projects));
        disk = std::make_unique<FullDisk>(projects);
        QVERIFY(disk->fill(0));
    }
    ProjectService service;

    SampleWriteResult result;
    // It starts as true, so the check below passes only if create really ran and returned false. A
    // mere time-out is told apart by the comparison of result.failed, which would then still be
    // empty.
    bool opened = true;
    const auto create = [&] { opened = createSamplesAndWait(service, &result); };
    if (disk)
        disk->run(create);
    else
        create();

    QVERIFY(!opened);
    QCOMPARE(result.failed, failed);
    QCOMPARE(service.rootPath(), std::nullopt);
    QVERIFY(!service.isScanning());
    // Nothing half-written is left where a sample file goes.
    QVERIFY(!QFileInfo(samplePath(hello)).isFile());
    // The obstructing file must survive with its content, not be replaced by a folder.
    if (obstacle == u"projects folder is a file")
        QCOMPARE(readBytes(projects), QByteArray("in the way"));
}

// A core application is enough here: the tests need an event loop for the waiting but no display.
// The .moc include below is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstSampleProject)
#include "tst_sample_project.moc"
