// Property test: random and mutated programs never crash or hang `build` or
// `run`; each ends with exit code 0 and no messages, or exit code 1 and
// well-formed FILE:LINE:COLUMN: messages. Runs the library in-process with a
// step limit and with the file built-ins switched off.

#include "sample_sources.h"
#include "tarvik_process.h"

#include "lang/toolchain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

namespace {

// Keywords, names, numbers and operators stand next to unfinished pieces such as a lone quote or
// an open comment. 9223372036854775807 is the largest signed 64-bit integer, so arithmetic on it
// can overflow. The newline is listed three times to be drawn three times as often, which gives
// the programs more lines.
const QStringList kVocabulary = {
    "कार्य", "अन्त्य", "राख", "यदि", "नत्र", "हरेक", "प्रत्येक", "मा", "भित्र", "जबसम्म", "फर्काऊ",
    "प्रकार", "निर्माण", "यो", "नयाँ", "सार्वजनिक", "निजी", "स्थिर", "सत्य", "असत्य", "खाली", "आयात",
    "पूर्णाङ्क", "दशमलव", "पाठ", "सूची", "नक्सा", "अस्तित्व", "र", "वा", "होइन", "लेख", "पढ", "लम्बाइ", "जोड", "हटाउ",
    "रूपान्तर", "संख्या", "पाठ_मा", "फाइल_पढ", "क", "ख", "मुख्य", "x", "0", "1", "-1", "२.५", "9223372036854775807",
    "+", "-", "*", "/", "%", "=", "==", "!=", "<", ">=", "->", ":", ".", ",", "(", ")", "[", "]", "{", "}", "&",
    "\"", "'", "\\", "#", "# ", "#*", "*#", "\n", "\n", "\n", " ", "    ", "\"पाठ\"", "😀", "\r",
};

QString randomWord(QRandomGenerator& random)
{
    return kVocabulary[random.bounded(kVocabulary.size())];
}

// One edit: delete, duplicate or move a span, or insert a vocabulary word.
QString mutate(QString source, QRandomGenerator& random)
{
    // `at` may be the very end, where there is nothing to delete or copy. For an empty source both
    // numbers are 0 and the first three cases leave it empty; only an inserted word makes it grow
    // again.
    const qsizetype at = source.isEmpty() ? 0 : random.bounded(source.size() + 1);
    const qsizetype span = source.isEmpty() ? 0 : random.bounded(1, 12);
    switch (random.bounded(4)) {
    case 0: return source.remove(at, span);
    case 1: return source.insert(at, source.mid(at, span));
    // The new place is drawn after the removal, because the source is shorter by then and an index
    // into the old text could lie past its end.
    case 2: {
        const QString piece = source.mid(at, span);
        source.remove(at, span);
        return source.insert(random.bounded(source.size() + 1), piece);
    }
    default: return source.insert(at, randomWord(random));
    }
}

// Makes 1 to 79 words. About one in three is followed by no space, so neighbours run together: "="
// and "=" become "==", and a keyword can merge with the name after it.
QString tokenSoup(QRandomGenerator& random)
{
    QString source;
    const int words = random.bounded(1, 80);
    for (int i = 0; i < words; ++i)
        source += randomWord(random) + (random.bounded(3) == 0 ? "" : " ");
    return source;
}

// Gives 0 to 199 bytes of any value, zero included. They reach the toolchain as they are, so the
// source need not be valid UTF-8.
QByteArray randomBytes(QRandomGenerator& random)
{
    QByteArray bytes(random.bounded(0, 200), '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// The IDE refuses output that is not valid UTF-8.
bool isValidUtf8(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error at once, instead of being
    // kept for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder.
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

// Empty when the outcome is clean, otherwise what went wrong.
QString checkOutcome(int exitCode, const QString& messages)
{
    // Lines and columns start at 1, and the message text must begin with something other than
    // white space. The pattern for the summary line below has no position, so the two cannot match
    // the same line.
    static const QRegularExpression line(QStringLiteral("^prog\\.tvk:[1-9][0-9]*:[1-9][0-9]*: \\S.*$"));
    static const QRegularExpression more(QStringLiteral("^prog\\.tvk: थप [1-9][0-9]* त्रुटि देखाइएन$"));
    if (exitCode == 0)
        return messages.isEmpty() ? QString() : "exit code 0 with messages: " + messages;
    if (exitCode != 1)
        return QStringLiteral("exit code %1").arg(exitCode);
    if (messages.isEmpty() || !messages.endsWith(u'\n'))
        return "exit code 1 without a message";
    // Only the final line end is taken off. An empty line elsewhere stays in the list and is
    // reported as malformed.
    QStringList lines = messages.chopped(1).split(u'\n');
    // Past the first hundred errors, one line counts the rest.
    if (lines.size() == 101 && more.match(lines.last()).hasMatch())
        lines.removeLast();
    // 101 lines pass only if the last is the summary, which is gone by now. A summary in another
    // place, or after fewer than a hundred errors, stays in the list and fails the match below.
    if (lines.size() > 100)
        return QStringLiteral("%1 messages").arg(lines.size());
    for (const QString& message : lines) {
        if (!line.match(message).hasMatch())
            return "malformed message: " + message;
    }
    return {};
}

// Builds and runs the same source and holds both to checkOutcome(). The checks return from this
// function alone, so a caller that goes on afterwards has to ask whether the test has failed.
void checkProgram(const std::string& source)
{
    const QString shown = QString::fromStdString(source).left(600);
    std::ostringstream buildErr;
    const int buildCode = tarvik::Toolchain::build("prog.tvk", source, buildErr);
    const QString buildProblem = checkOutcome(buildCode, QString::fromStdString(buildErr.str()));
    QVERIFY2(buildProblem.isEmpty(), qPrintable("build: " + buildProblem + "\nprogram:\n" + shown));

    tarvik::RunOptions options;
    // A random program may well loop forever; the limit bounds each run. A run that it stops must
    // still end in one of the two ways checkOutcome() accepts.
    options.maxSteps = 20000;
    options.allowFiles = false;
    // With an empty input stream, a program that tries to read reaches the end at once instead of
    // waiting.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream runErr;
    const int runCode = tarvik::Toolchain::run("prog.tvk", source, in, out, runErr, options);
    const QString runProblem = checkOutcome(runCode, QString::fromStdString(runErr.str()));
    QVERIFY2(runProblem.isEmpty(), qPrintable("run: " + runProblem + "\nprogram:\n" + shown));
    // Looks at the raw bytes because the conversion to QString above replaces invalid ones and so
    // hides them from checkOutcome().
    QVERIFY2(isValidUtf8(buildErr.str()) && isValidUtf8(out.str()) && isValidUtf8(runErr.str()),
             qPrintable("output that is not UTF-8 for:\n" + shown));
    // Both commands must report the same errors, byte for byte, and nothing may be printed before
    // they are found.
    if (buildCode != 0) // a program that does not build never starts
        QVERIFY2(out.str().empty() && runErr.str() == buildErr.str(), qPrintable(shown));
}

} // namespace

class TestRobustness : public QObject {
    Q_OBJECT

private slots:
    // The kind selects how endsCleanly() makes its sources: 0 takes a sample and edits it one to
    // five times, 1 strings vocabulary words together, 2 uses raw bytes.
    void endsCleanly_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("mutated samples, seed %u", seed) << 0 << seed;
            QTest::addRow("token soup, seed %u", seed) << 1 << seed;
            QTest::addRow("random bytes, seed %u", seed) << 2 << seed;
        }
    }

    void endsCleanly()
    {
        QFETCH(int, kind);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList samples = loadSamples();
        QVERIFY(!samples.isEmpty());
        for (int round = 0; round < 1500; ++round) {
            std::string source;
            if (kind == 0) {
                QString mutated = samples[random.bounded(samples.size())];
                for (int edits = random.bounded(1, 6); edits > 0; --edits)
                    mutated = mutate(mutated, random);
                source = mutated.toStdString();
            } else if (kind == 1) {
                source = tokenSoup(random).toStdString();
            } else {
                source = randomBytes(random).toStdString();
            }
            checkProgram(source);
            // A failed check leaves only checkProgram(); without this the loop would run through
            // the remaining rounds and bury the first failure under later ones.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The same property through the tarvik program, with TARVIK_MAX_STEPS.
    void commandLineEndsCleanlyOnMutatedSamples()
    {
        QRandomGenerator random(7);
        const QStringList samples = loadSamples(false);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Does for the separate process what maxSteps does in checkProgram(): programs that would
        // not end by themselves are stopped.
        env.insert("TARVIK_MAX_STEPS", "20000");
        QTemporaryDir workDir;
        for (int round = 0; round < 25; ++round) {
            QString source = samples[random.bounded(samples.size())];
            for (int edits = random.bounded(1, 6); edits > 0; --edits)
                source = mutate(source, random);
            QFile file(workDir.filePath("prog.tvk"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(source.toUtf8());
            // Closed before the program starts, so that the whole source is on disk by the time it
            // is read.
            file.close();
            for (const char* command : {"build", "run"}) {
                // The file is named relative to the working directory, so messages begin with
                // "prog.tvk:" as checkOutcome() requires, not with the temporary path.
                const TarvikResult result = runTarvik({command, "prog.tvk"}, workDir.path(), {}, env);
                QVERIFY2(result.finishedNormally, qPrintable(source));
                const QString problem = checkOutcome(result.exitCode, result.err);
                QVERIFY2(problem.isEmpty(), qPrintable(QString(command) + ": " + problem + "\nprogram:\n" + source));
            }
        }
    }

    // In the first row each pass wraps the previous list in a new one; in the second each new
    // object points to the one before. Freeing such a chain by plain recursion would need a
    // million nested calls and exhaust the stack.
    void longChainsAreFreedWithoutCrashing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("lists nested a million deep")
            << "राख स = []\nराख i = 0\nजबसम्म i < 1000000\n    स = [स]\n    i = i + 1\nअन्त्य\nलेख i";
        QTest::newRow("a million linked objects")
            << "प्रकार कडी\n    राख अर्को\nअन्त्य\nराख शीर्ष = खाली\nराख i = 0\nजबसम्म i < 1000000\n"
               "    राख क = नयाँ कडी()\n    क.अर्को = शीर्ष\n    शीर्ष = क\n    i = i + 1\nअन्त्य\nलेख i";
    }

    void longChainsAreFreedWithoutCrashing()
    {
        QFETCH(QString, source);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // Passes no options, unlike checkProgram(), whose 20000 steps would stop the loop long
        // before a million passes. The printed count shows that the loop ran to its end.
        QCOMPARE(tarvik::Toolchain::run("prog.tvk", source.toStdString(), in, out, err), 0);
        QCOMPARE(out.str(), std::string("1000000\n"));
    }

    // The recursion has no end condition, and the sum and the blocks are nested or chained
    // thousands deep. The last row prints and compares a list that holds itself, where simply
    // following the elements would never finish.
    void deepRecursionAndLongExpressionsEndCleanly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("recursion through an expression")
            << "कार्य च(क)\n    फर्काऊ 1 + (2 * (3 + च(क + 1)))\nअन्त्य\nच(0)";
        QTest::newRow("a very long sum") << "लेख 1" + QString(" + 1").repeated(5000);
        QTest::newRow("very deep blocks") << QString("यदि सत्य\n").repeated(3000) + QString("अन्त्य\n").repeated(3000);
        QTest::newRow("a list that contains itself")
            << "राख स = [1]\nजोड(स, स)\nलेख स\nलेख स == स";
    }

    void deepRecursionAndLongExpressionsEndCleanly()
    {
        QFETCH(QString, source);
        // Either outcome is accepted, a normal end or reported errors, so a limit on depth may be
        // changed without touching these rows.
        checkProgram(source.toStdString());
    }
};

QTEST_APPLESS_MAIN(TestRobustness)
#include "tst_robustness.moc"
