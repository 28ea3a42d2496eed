/*
 * Runs CompilerService against the built `tarvik` instead of a fake, to check that the two agree
 * on output, errors and error positions. initTestCase() puts the build's directory first on PATH,
 * and each test writes a small source with write() and passes it to finish(), which waits for the
 * result.
 */
#include "features/run/compiler_service.h"
#include "features/project/sample_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// The IDE's compiler service driving our own reference `tarvik` as users get
// it from `./dev run`: first on the search path.
class TstReferenceToolchain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsTheHelloSample();
    void buildOfAValidFilePrintsNothing();
    void reportsAnErrorWithItsPlace();

private:
    QString write(const QString &name, const QString &text);
    CompilerResult finish(void (*operation)(const QString &, QObject *, CompilerService::Callback),
                          const QString &path);

    QTemporaryDir m_dir;
};

void TstReferenceToolchain::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Either file name will do, since the suffix depends on the platform. If neither exists, this
    // fails and Qt Test runs none of the tests, rather than letting them pick up another `tarvik`
    // from PATH.
    QVERIFY(QFile::exists(QStringLiteral(TARVIK_BIN_DIR "/tarvik")) || QFile::exists(QStringLiteral(TARVIK_BIN_DIR "/tarvik.exe")));
    // In front of the old value, so the built program wins over an installed one while everything
    // else stays reachable.
    const QByteArray path = QByteArray(TARVIK_BIN_DIR) + QDir::listSeparator().toLatin1() + qgetenv("PATH");
    qputenv("PATH", path);
}

QString TstReferenceToolchain::write(const QString &name, const QString &text)
{
    // Native separators matter because reportsAnErrorWithItsPlace compares this path with the
    // start of the compiler's message.
    const QString path = QDir::toNativeSeparators(m_dir.filePath(name));
    QFile file(path);
    // Failure gives an empty path. On success the file is closed on return, so its content is on
    // disk before the compiler reads it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    return path;
}

// Takes the service function as a pointer, so running and building share the same waiting code.
CompilerResult TstReferenceToolchain::finish(void (*operation)(const QString &, QObject *, CompilerService::Callback),
                                             const QString &path)
{
    std::optional<CompilerResult> result;
    operation(path, this, [&result](const CompilerResult &r) { result = r; });
    // A timeout becomes a result with an error text, which fails the comparisons in every test and
    // shows up in their messages.
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 20000))
        return {QString(), QStringLiteral("timed out")};
    return *result;
}

void TstReferenceToolchain::runsTheHelloSample()
{
    const SampleFile &hello = sample_project::files().first();
    // The test relies on the order of the samples; this fails clearly if another file becomes the
    // first one.
    QCOMPARE(hello.fileName, QStringLiteral("hello.tvk"));
    const QString path = write(hello.fileName, hello.content);
    const CompilerResult result = finish(&CompilerService::runFile, path);
    QCOMPARE(result.output, QStringLiteral("नमस्ते संसार!"));
    QCOMPARE(result.error, QString());
}

void TstReferenceToolchain::buildOfAValidFilePrintsNothing()
{
    // The source contains a लेख statement, which prints when a program is run. Empty output
    // therefore shows that building does not execute it.
    const QString path = write(QStringLiteral("valid.tvk"), QStringLiteral("राख क = 1\nलेख क"));
    const CompilerResult result = finish(&CompilerService::compileFile, path);
    QCOMPARE(result, (CompilerResult{QString(), QString()}));
}

void TstReferenceToolchain::reportsAnErrorWithItsPlace()
{
    const QString path = write(QStringLiteral("broken.tvk"), QStringLiteral("लेख(\"ठीक\")\nलेख(अपरिभाषित)"));
    const CompilerResult result = finish(&CompilerService::runFile, path);
    QCOMPARE(result.output, QStringLiteral("ठीक"));
    QVERIFY2(result.error.startsWith(path + QStringLiteral(":2:")), qPrintable(result.error));
}

QTEST_MAIN(TstReferenceToolchain)
#include "tst_reference_toolchain.moc"
