/*
 * Drives CompilerService::compileFile and runFile as child processes, with a fake compiler put
 * first on PATH in place of the real one. The text of each source file scripts what the fake does,
 * such as a "stdout: x" line to print x. init() runs before every test and every data row,
 * restoring PATH and choosing a new call log. A typical test then writes a source, calls
 * runAndWait and compares the trimmed output and the error text. Failures of the service itself
 * arrive through the same callback, with empty output and an error that begins with failurePrefix.
 */
#include "core/platform.h"
#include "features/run/compiler_service.h"

#include "fake_compiler.h"

#include "process_probe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Runs the service and waits for its callback without blocking the event loop.
std::optional<CompilerResult> runAndWait(bool compile, const QString &path)
{
    // The callback writes to this local by reference. Since context is declared later, it is
    // destroyed first, which ends the callback's lifetime before result goes away, also after a
    // timeout.
    std::optional<CompilerResult> result;
    QObject context;
    if (compile)
        CompilerService::compileFile(path, &context, [&](const CompilerResult &r) { result = r; });
    else
        CompilerService::runFile(path, &context, [&](const CompilerResult &r) { result = r; });
    // An empty optional means that no callback came within 20 seconds. A compiler that failed
    // still gives a value, with the reason in its error field, so callers check the two cases
    // separately.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        return std::nullopt;
    return result;
}

} // namespace

class TstCompilerService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Kept as the base for every later PATH change; init() and cleanupTestCase() both go back
        // to it.
        m_originalPath = qgetenv("PATH");
    }

    void init()
    {
        // Two tests replace PATH with a directory of their own. Starting from the saved value
        // keeps that from leaking into the next test, and it must come before the fake is put in
        // front.
        qputenv("PATH", m_originalPath);
        fake_compiler::putFirstOnPath();
        // A new file name for each test and data row, calls-1.log first, so commandLines can
        // expect exactly one recorded call.
        m_log = m_dir.filePath(QStringLiteral("calls-%1.log").arg(++m_counter));
        fake_compiler::setLog(m_log);
    }

    void cleanupTestCase() { qputenv("PATH", m_originalPath); }

    void result_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

        // Trimming applies to the stream as a whole, not to each line: "hello\n  world  \n" loses
        // the two spaces and the line break at its end, but keeps the indentation before "world".
        QTest::newRow("only standard output, blank lines trimmed")
            << QByteArray("stdout: hello\nstdout:   world  \n") << QStringLiteral("hello\n  world")
            << QString();
        QTest::newRow("both streams")
            << QByteArray("stdout: line one\nstderr: line 3: unknown word\n")
            << QStringLiteral("line one") << QStringLiteral("line 3: unknown word");
        QTest::newRow("devanagari text")
            << QByteArray("stdout: \xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87\n")
            << QString::fromUtf8("\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87")
            << QString();
        QTest::newRow("nothing printed") << QByteArray() << QString() << QString();
        // The child must find its input at an end. If it were left open with nothing to read, the
        // program would wait and runAndWait would time out.
        QTest::newRow("a program that reads input gets end of input")
            << QByteArray("stdin\n") << QStringLiteral("stdin: eof") << QString();
    }

    void result()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(QStringLiteral("main.tvk"));
        QVERIFY(fake_compiler::writeFile(path, source));

        const std::optional<CompilerResult> result = runAndWait(false, path);
        QVERIFY(result);
        QCOMPARE(result->output, output);
        QCOMPARE(result->error, error);
    }

    void invalidUtf8Fails_data()
    {
        QTest::addColumn<QByteArray>("source");
        // Valid text comes before the bad bytes in both rows, so the test also shows that readable
        // output is given up when either stream fails to decode.
        QTest::newRow("on standard output") << QByteArray("stdout: fine\ninvalid-utf8: stdout\n");
        QTest::newRow("on standard error") << QByteArray("stdout: fine\ninvalid-utf8: stderr\n");
    }

    void invalidUtf8Fails()
    {
        QFETCH(QByteArray, source);
        const QString path = m_dir.filePath(QStringLiteral("bad.tvk"));
        QVERIFY(fake_compiler::writeFile(path, source));

        const std::optional<CompilerResult> result = runAndWait(true, path);
        QVERIFY(result);
        QCOMPARE(result->output, QString());
        QVERIFY2(result->error.startsWith(CompilerService::failurePrefix), qPrintable(result->error));
        // The prefix alone is not enough; some reason has to follow it.
        QVERIFY(result->error.size() > CompilerService::failurePrefix.size());
    }

    void commandLines_data()
    {
        QTest::addColumn<bool>("compile");
        QTest::addColumn<QString>("verb");
        QTest::newRow("compile") << true << QStringLiteral("build");
        QTest::newRow("run") << false << QStringLiteral("run");
    }

    void commandLines()
    {
        QFETCH(bool, compile);
        QFETCH(QString, verb);
        // The path is passed as one argument, never split at spaces.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("my project")));
        const QString path = m_dir.filePath(QStringLiteral("my project/first program.tvk"));
        QVERIFY(fake_compiler::writeFile(path, "stdout: x\n"));

        // Only the arrival of a result matters here; what the compiler was asked to do is read
        // from the log.
        QVERIFY(runAndWait(compile, path));
        // The whole log must be one call with two arguments, for example {"build", ".../my
        // project/first program.tvk"}. An extra option, a second call or a path cut at a space
        // would all fail the comparison.
        QCOMPARE(fake_compiler::calls(m_log), (QList<QStringList>{{verb, path}}));
    }

    void missingCompilerFails()
    {
        // PATH is replaced rather than extended, so neither the fake nor a compiler installed on
        // the machine can be found.
        QTemporaryDir emptyDir;
        qputenv("PATH", QFile::encodeName(emptyDir.path()));
        const QString path = m_dir.filePath(QStringLiteral("main.tvk"));
        QVERIFY(fake_compiler::writeFile(path, "stdout: x\n"));

        const std::optional<CompilerResult> result = runAndWait(true, path);
        QVERIFY(result);
        QCOMPARE(result->output, QString());
        QVERIFY2(result->error.startsWith(CompilerService::failurePrefix), qPrintable(result->error));
        // Says in Nepali that the compiler is missing, by name, and where to put it.
        QVERIFY2(result->error.contains(QStringLiteral("\"%1\" भेटिएन").arg(platform::compilerProgram())),
                 qPrintable(result->error));
        QVERIFY2(result->error.contains(QStringLiteral("PATH")), qPrintable(result->error));
    }

    void unstartableCompilerFails()
    {
        QTemporaryDir binDir;
        const QString program = binDir.filePath(QStringLiteral("tarvik"));
        QVERIFY(fake_compiler::writeFile(program, QByteArray("\x7f\x01\x02 not a program", 20)));
        // The execute permission lets the search on PATH accept the file. The failure then comes
        // from starting it, and the expected message differs from the one for a missing compiler.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(binDir.path()));
        const QString path = m_dir.filePath(QStringLiteral("main.tvk"));
        QVERIFY(fake_compiler::writeFile(path, "stdout: x\n"));

        const std::optional<CompilerResult> result = runAndWait(false, path);
        QVERIFY(result);
        QCOMPARE(result->output, QString());
        QVERIFY2(result->error.startsWith(CompilerService::failurePrefix
                                                + QStringLiteral("\"%1\" सुरु गर्न सकिएन").arg(platform::compilerProgram())),
                 qPrintable(result->error));
    }

    // Destroying the context object in the middle of a run must end the child process and suppress
    // the callback. The test learns the child's process id from a file that the fake writes, so it
    // can watch the process itself.
    void processKilledAndResultDroppedWhenContextIsGone()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("fake.pid"));
        // Set before the run starts, because a child receives its environment when it is launched.
        qputenv("FAKE_TARVIK_PID", QFile::encodeName(pidFile));
        const QString path = m_dir.filePath(QStringLiteral("slow.tvk"));
        // The awaited file never appears, so the process stays alive until it is killed and cannot
        // finish by itself before the context is gone.
        QVERIFY(fake_compiler::writeFile(path, "wait-for: /nonexistent/never\nstdout: late\n"));
        bool called = false;
        // Held by pointer so that the test can destroy it at a chosen moment instead of at the end
        // of the scope.
        auto context = std::make_unique<QObject>();
        CompilerService::runFile(path, context.get(), [&](const CompilerResult &) { called = true; });
        // Waits for content, not just for the file to exist, because it can be created before the
        // id is written into it.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 10000));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 pid = file.readAll().toInt();
        QVERIFY(pid > 0);

        context.reset();
        QVERIFY(QTest::qWaitFor([&] { return !processIsAlive(pid); }, 10000));
        // Gives events that are already queued a chance to run, so a callback still on its way
        // would show up in the check below.
        QCoreApplication::processEvents();
        QVERIFY(!called);
        qunsetenv("FAKE_TARVIK_PID");
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_originalPath;
    QString m_log;
    // Raised by init() before use, so no two log files in m_dir share a name.
    int m_counter = 0;
};

// Child processes and timers need an event loop, but no widget is used, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TstCompilerService)
#include "tst_compiler_service.moc"
