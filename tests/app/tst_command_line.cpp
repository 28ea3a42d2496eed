/*
 * Tests how the command line chooses the project to start with, first through startupFolder()
 * alone and then through openStartupProject() on a real main window. All tests share one temporary
 * tree, built once by initTestCase(), while init() removes the stored recent projects before each
 * test so that none carries over. Messages go to a string instead of stderr, so the tests can read
 * them.
 */
#include "app/command_line.h"
#include "app/tarvik_desktop_ide.h"
#include "features/welcome/welcome_screen.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class TstCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startupFolder_data();
    void startupFolder();
    void extraArgumentsAreReportedAndIgnored();
    void folderArgumentOpensTheProject();
    void missingPathShowsTheWelcomeScreen();

private:
    // Takes a copy because replace() changes the string in place; a text without {dir} comes back
    // unchanged.
    QString expand(QString text) const { return text.replace(QStringLiteral("{dir}"), m_dir.path()); }

    QTemporaryDir m_dir;
};

void TstCommandLine::initTestCase()
{
    // From here on QStandardPaths returns its test locations, so this comes before any service
    // asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("my project/src")));
    QFile file(m_dir.filePath(QStringLiteral("notes.txt")));
    // Opening for writing is enough to create the file; it stays empty.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TstCommandLine::init()
{
    QFile::remove(RecentProjectsService::storageFile());
}

void TstCommandLine::startupFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // empty: none
    QTest::addColumn<QString>("message"); // a part of what is reported, empty: nothing reported

    // The first element is the program's name, so a list of one means no argument.
    QTest::newRow("no argument") << QStringList{"tarvik-ide"} << QString() << QString();
    QTest::newRow("existing folder") << QStringList{"tarvik-ide", "{dir}/my project"} << "{dir}/my project" << QString();
    // The ".." is resolved and the trailing separator dropped: "my project/src/../" becomes "my
    // project".
    QTest::newRow("trailing separator and dots") << QStringList{"tarvik-ide", "{dir}/my project/src/../"}
                                                 << "{dir}/my project" << QString();
    QTest::newRow("missing path") << QStringList{"tarvik-ide", "{dir}/gone"} << QString()
                                  << "tarvik-ide: \"{dir}/gone\" does not exist; starting on the welcome screen";
    // The program is given by its full path here; the expected part of the message starts at its
    // bare name.
    QTest::newRow("a file") << QStringList{"/usr/bin/tarvik-ide", "{dir}/notes.txt"} << QString()
                            << "tarvik-ide: \"{dir}/notes.txt\" is not a folder; starting on the welcome screen";
    // An empty argument still counts as an argument: it is reported as a missing path, unlike the
    // first row, which reports nothing.
    QTest::newRow("empty argument") << QStringList{"tarvik-ide", ""} << QString() << "does not exist";
}

void TstCommandLine::startupFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    for (QString &argument : arguments)
        argument = expand(argument);

    QString reported;
    QTextStream errors(&reported);
    const std::optional<QString> result = command_line::startupFolder(arguments, errors);
    // An empty folder column stands for nullopt, so the result is compared as an optional and
    // never with an empty string.
    if (folder.isEmpty())
        QCOMPARE(result, std::nullopt);
    else
        QCOMPARE(result, std::optional<QString>(QDir::toNativeSeparators(expand(folder))));
    if (message.isEmpty())
        QVERIFY2(reported.isEmpty(), qPrintable(reported));
    else
        QVERIFY2(reported.contains(expand(message)), qPrintable(reported));
}

void TstCommandLine::extraArgumentsAreReportedAndIgnored()
{
    QString reported;
    QTextStream errors(&reported);
    const QStringList arguments{QStringLiteral("tarvik-ide"), m_dir.filePath(QStringLiteral("my project")),
                                QStringLiteral("second")};
    // The extra argument must not spoil the first one: the folder is still returned, and the
    // message is checked separately.
    QCOMPARE(command_line::startupFolder(arguments, errors),
             std::optional<QString>(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("my project")))));
    QVERIFY2(reported.contains(QStringLiteral("ignoring \"second\"")), qPrintable(reported));
}

void TstCommandLine::folderArgumentOpensTheProject()
{
    TarvikDesktopIDE window;
    QString reported;
    QTextStream errors(&reported);
    const QString folder = m_dir.filePath(QStringLiteral("my project"));
    command_line::openStartupProject({QStringLiteral("tarvik-ide"), folder}, window.services().project, errors);
    window.show();
    // Polled, because opening the project may finish only once the event loop runs.
    QTRY_COMPARE(window.services().project.rootPath(), std::optional<QString>(QDir::toNativeSeparators(folder)));
    QVERIFY(reported.isEmpty());
    // The recent list is expected to hold the canonical path, with symbolic links resolved, while
    // rootPath() above keeps the path as given. value(0) yields an empty string while the list is
    // still empty, so polling cannot run out of range.
    QTRY_COMPARE(window.services().recent.paths().value(0),
                 QDir::toNativeSeparators(QFileInfo(folder).canonicalFilePath()));
    // Passes whether the welcome screen has been deleted or merely hidden.
    QTRY_VERIFY(!window.findChild<WelcomeScreen *>() || !window.findChild<WelcomeScreen *>()->isVisible());
}

void TstCommandLine::missingPathShowsTheWelcomeScreen()
{
    TarvikDesktopIDE window;
    QString reported;
    QTextStream errors(&reported);
    const QString missing = m_dir.filePath(QStringLiteral("gone"));
    command_line::openStartupProject({QStringLiteral("tarvik-ide"), missing}, window.services().project, errors);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(reported.contains(missing));
    // Read directly, without polling: a missing folder must neither set a root nor leave a scan
    // running.
    QCOMPARE(window.services().project.rootPath(), std::nullopt);
    QVERIFY(!window.services().project.isScanning());
    auto *welcome = window.findChild<WelcomeScreen *>();
    QVERIFY(welcome);
    QVERIFY(welcome->isVisible());
}

QTEST_MAIN(TstCommandLine)
#include "tst_command_line.moc"
