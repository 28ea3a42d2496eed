// The twenty sample programs: each runs and prints the output that
// docs/language.md promises, and `tarvik build` accepts each of them.

#include "tarvik_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The path has to be absolute, because the programs run with a temporary folder as working
// directory and a relative path would be looked up there.
QString samplePath(const QString& fileName)
{
    return QDir(QStringLiteral(TARVIK_SAMPLES_DIR)).absoluteFilePath(fileName);
}

// Gives empty bytes for a file that cannot be opened, just as for an empty one. A sample that
// reads nothing therefore needs no .in file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ```text block that follows the heading "#### `FILE`" in the language
// document, with a line feed after each line.
QString documentedOutput(const QString& fileName)
{
    QString document = QString::fromUtf8(readBytes(QStringLiteral(TARVIK_LANGUAGE_DOC)));
    // Carriage returns are dropped first, so that headings and fences match whole lines even if
    // the document was checked out with CR LF line ends.
    const QStringList lines = document.remove(u'\r').split(u'\n');
    const qsizetype heading = lines.indexOf(QStringLiteral("#### `%1`").arg(fileName));
    // The text returned here differs from a sample's real output, so the comparison fails and
    // names the missing heading.
    if (heading < 0)
        return QStringLiteral("<no heading for %1>").arg(fileName);
    // Skips whatever stands between the heading and its block. If no fence follows, both loops run
    // off the end and the result is empty.
    qsizetype line = heading + 1;
    while (line < lines.size() && lines[line] != QLatin1String("```text"))
        ++line;
    QString output;
    for (++line; line < lines.size() && lines[line] != QLatin1String("```"); ++line)
        output += lines[line] + u'\n';
    return output;
}

// The rows come from the folder itself, so a new .tvk file joins the three data-driven tests
// without a change here.
void addSampleRows()
{
    QTest::addColumn<QString>("fileName");
    const QStringList samples = QDir(QStringLiteral(TARVIK_SAMPLES_DIR)).entryList({QStringLiteral("*.tvk")});
    for (const QString& sample : samples)
        QTest::newRow(qPrintable(sample)) << sample;
}

// Expects a name that ends in the four characters ".tvk": "input.tvk" has nine, and the first
// five, "input", remain.
QString baseName(const QString& fileName)
{
    return fileName.left(fileName.size() - 4);
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT

private slots:
    void runPrintsExpectedOutput_data() { addSampleRows(); }
    void runPrintsExpectedOutput()
    {
        QFETCH(QString, fileName);
        QTemporaryDir workDir; // file_handling.tvk writes notes.txt here
        const QByteArray input = readBytes(samplePath(baseName(fileName) + ".in"));
        const TarvikResult result = runTarvik({"run", samplePath(fileName)}, workDir.path(), input);
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString::fromUtf8(readBytes(samplePath(baseName(fileName) + ".out"))));
        QCOMPARE(result.exitCode, 0);
        // The folder must be empty again afterwards, so a sample that writes a file has to delete
        // it as well.
        QCOMPARE(QDir(workDir.path()).entryList(QDir::Files), QStringList());
    }

    void languageDocumentStatesExpectedOutput_data() { addSampleRows(); }
    // Runs no program: it compares the document with the .out file, which
    // runPrintsExpectedOutput() compares with the real output. Together they tie the document to
    // what the samples print.
    void languageDocumentStatesExpectedOutput()
    {
        QFETCH(QString, fileName);
        QCOMPARE(documentedOutput(fileName), QString::fromUtf8(readBytes(samplePath(baseName(fileName) + ".out"))));
    }

    void buildAcceptsSampleSilently_data() { addSampleRows(); }
    void buildAcceptsSampleSilently()
    {
        QFETCH(QString, fileName);
        QTemporaryDir workDir;
        const TarvikResult result = runTarvik({"build", samplePath(fileName)}, workDir.path());
        QVERIFY(result.finishedNormally);
        // Joining the two streams checks with one comparison that both are empty.
        QCOMPARE(result.out + result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(workDir.path()).entryList(QDir::Files), QStringList()); // nothing ran
    }

    // No input is passed, so both questions get an empty answer: the greeting has nothing before
    // "!" and two spaces where the age would stand. The end of input is not an error, hence exit
    // code 0.
    void inputReadsEmptyTextAtEndOfInput()
    {
        QTemporaryDir workDir;
        const TarvikResult result = runTarvik({"run", samplePath("input.tvk")}, workDir.path());
        QCOMPARE(result.out, QStringLiteral("तपाईंको नाम के हो?\n"
                                            "तपाईं कति वर्षको हुनुहुन्छ?\n"
                                            "नमस्ते, ! तपाईं  वर्षको हुनुहुन्छ।\n"));
        QCOMPARE(result.exitCode, 0);
    }
};

QTEST_APPLESS_MAIN(TestSamples)
#include "tst_samples.moc"
