// Inputs at or past the toolchain's limits: `tarvik build` and `run` end with
// a message or the right answer, never a crash, a flood of messages, a wrong
// value or a failure that looks like success.

#include "tarvik_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes generated programs to a temporary prog.tvk, runs the real executable on them and compares
// its messages, output and exit code exactly. The helpers build sources too large or too deep to
// write by hand, along with the messages expected for them. A row can set environment variables or
// a smaller native stack; in the latter case the program is started through a shell. Running it as
// a separate process lets the driver tell a crash from an ordinary exit.
const QString kRecursionError =
    "prog.tvk:2:12: कार्यहरू धेरै गहिरोसम्म एकअर्कालाई बोलाए (अनन्त पुनरावृत्ति?)\n";
// The calls have no end condition. The reported place 2:12 is the inner च: four spaces, the six
// characters of फर्काऊ and one space come before it.
const QString kRunaway = "कार्य च(क)\n    फर्काऊ च(क + 1)\nअन्त्य\nच(0)";

// `lines` copies of a line with a syntax error, and the messages for them.
QString brokenLines(int lines)
{
    return QString("क +\n").repeated(lines);
}

QString brokenLineErrors(int lines)
{
    QString errors;
    // The error sits on the line break: क, a space and + fill columns 1 to 3, so the break is at
    // column 4.
    for (int line = 1; line <= lines; ++line)
        errors += QStringLiteral("prog.tvk:%1:4: अभिव्यक्ति अपेक्षित थियो, तर लाइनको अन्त्य भेटियो\n").arg(line);
    return errors;
}

// यदि, then `arms` नत्र यदि arms and a नत्र, none of whose conditions hold.
QString elseIfChain(int arms)
{
    // क is -1 and the arms test 0 and upwards, so every condition has to be evaluated before the
    // last नत्र prints.
    QString source = "राख क = -1\nयदि क == 0\n    लेख 0\n";
    for (int arm = 1; arm <= arms; ++arm)
        source += QStringLiteral("नत्र यदि क == %1\n    लेख %1\n").arg(arm);
    return source + "नत्र\n    लेख \"अन्य\"\nअन्त्य\n";
}

QString devanagariNumber(int number)
{
    // Expects a number that is not negative, since each character is shifted as a digit: 120
    // becomes १२०. The class names need these digits because an ASCII digit would end a name.
    QString digits = QString::number(number);
    for (QChar& digit : digits)
        digit = QChar(u'०' + (digit.unicode() - u'0'));
    return digits;
}

// `count` classes, each the parent of the one before it, and an object of
// the last.
QString deepHierarchy(int count)
{
    QString source;
    // Counts down, so each class is written before its parent: for 3 that is क२ : क१, then क१ :
    // क०, and last क० with the field. Names must therefore resolve to classes defined later.
    for (int level = count - 1; level > 0; --level)
        source += "प्रकार क" + devanagariNumber(level) + " : क" + devanagariNumber(level - 1) + "\nअन्त्य\n";
    return source + "प्रकार क०\n    राख नाम = \"मूल\"\nअन्त्य\nलेख नयाँ क" + devanagariNumber(count - 1) + "().नाम\n";
}

// Lists nested `depth` deep around 1 (क, ख) and around 2 (ग).
QString nestedLists(int depth)
{
    // क and ख are built as separate lists, so comparing them cannot end early on finding the same
    // object, and ग differs only in the innermost value, which forces the comparison all the way
    // down.
    return QStringLiteral("राख क = 1\nराख ख = 1\nराख ग = 2\nराख i = 0\nजबसम्म i < %1\n"
                          "    क = [क]\n    ख = [ख]\n    ग = [ग]\n    i = i + 1\nअन्त्य\n"
                          "लेख क == ख, क == ग, क != ग")
        .arg(depth);
}

QString stepsError(const QString& value)
{
    return "TARVIK_MAX_STEPS 1 वा त्योभन्दा ठूलो पूर्णाङ्क हुनुपर्छ, तर '" + value + "' दिइयो\n";
}

TarvikResult runWithStackLimit(int stackKb, const QStringList& args, const QString& workDir,
                               const QProcessEnvironment& env)
{
    // With sh -c the first argument after the script becomes $0, here the executable, and the rest
    // become $@. The limit is in kilobytes and is inherited by the program; exec replaces the
    // shell, so the exit status or signal seen is the program's own.
    const QString script = QStringLiteral("ulimit -s %1 && exec \"$0\" \"$@\"").arg(stackKb);
    return runProgram("sh", QStringList{"-c", script, QStringLiteral(TARVIK_BIN)} + args, workDir, {}, env);
}

} // namespace

class TestLimits : public QObject {
    Q_OBJECT

private slots:
    void endsWithAnswerOrMessage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<int>("stackKb");             // native stack limit; 0 leaves it
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

        const QString manyErrors = brokenLineErrors(100) + "prog.tvk: थप 50 त्रुटि देखाइएन\n";
        QTest::newRow("build: 150 errors, the first 100 shown")
            << "build" << brokenLines(150) << QStringList() << 0 << 1 << "" << manyErrors;
        QTest::newRow("run: 150 errors, the first 100 shown")
            << "run" << brokenLines(150) << QStringList() << 0 << 1 << "" << manyErrors;
        // Exactly at the limit no closing line about further errors may appear; with 150 errors it
        // counts the 50 left out.
        QTest::newRow("build: 100 errors, all shown")
            << "build" << brokenLines(100) << QStringList() << 0 << 1 << "" << brokenLineErrors(100);

        QTest::newRow("build: 47,000 नत्र यदि arms")
            << "build" << elseIfChain(47000) << QStringList() << 0 << 0 << "" << "";
        // 1 MB shared among 47,000 arms leaves about 22 bytes each, so a pass that calls itself
        // once per arm cannot get through.
        QTest::newRow("build: 47,000 नत्र यदि arms on a 1 MB stack")
            << "build" << elseIfChain(47000) << QStringList() << 1024 << 0 << "" << "";
        QTest::newRow("run: 47,000 नत्र यदि arms")
            << "run" << elseIfChain(47000) << QStringList() << 0 << 0 << "अन्य\n" << "";
        QTest::newRow("run: 47,000 नत्र यदि arms on a 1 MB stack")
            << "run" << elseIfChain(47000) << QStringList() << 1024 << 0 << "अन्य\n" << "";

        QTest::newRow("build: 100,000 classes, each the parent of the one before")
            << "build" << deepHierarchy(100000) << QStringList() << 0 << 0 << "" << "";
        // नाम is declared in क० alone, so the lookup from क१९९ has to climb through 199 parents.
        QTest::newRow("run: 200 classes, each the parent of the one before")
            << "run" << deepHierarchy(200) << QStringList() << 0 << 0 << "मूल\n" << "";

        QTest::newRow("run: runaway recursion on a 2 MB stack")
            << "run" << kRunaway << QStringList() << 2048 << 1 << "" << kRecursionError;
        QTest::newRow("run: runaway recursion on a 1 MB stack")
            << "run" << kRunaway << QStringList() << 1024 << 1 << "" << kRecursionError;

        // A 1 with 400 zeros is far beyond the largest double, about 1.8e308. The tiny number
        // below is 1e-401, under the smallest one, about 4.9e-324, and must be reported instead of
        // turning into 0.
        const QString huge = "1" + QString(400, u'0') + ".5";
        QTest::newRow("build: a decimal above a double's range")
            << "build" << "लेख " + huge << QStringList() << 0 << 1 << ""
            << "prog.tvk:1:5: संख्या धेरै ठूलो छ: " + huge + "\n";
        const QString tiny = "0." + QString(400, u'0') + "1";
        QTest::newRow("run: a decimal so small it would be 0")
            << "run" << "लेख " + tiny << QStringList() << 0 << 1 << ""
            << "prog.tvk:1:5: संख्या धेरै सानो छ: " + tiny + "\n";
        QTest::newRow("run: a decimal without a digit before the point")
            << "run" << "लेख .5" << QStringList() << 0 << 1 << ""
            << "prog.tvk:1:5: अभिव्यक्ति अपेक्षित थियो, तर '.' भेटियो\n";

        QTest::newRow("run: == on lists nested 100 deep")
            << "run" << nestedLists(100) << QStringList() << 0 << 0 << "सत्य असत्य सत्य\n" << "";
        QTest::newRow("run: == on lists nested 200,000 deep")
            << "run" << nestedLists(200000) << QStringList() << 0 << 0 << "सत्य असत्य सत्य\n" << "";
        // Here क is [1, क], ख is [1, ख] and ग is [2, ग]. Comparing क with ख must end although
        // neither list does, and [1, ख] is equal as well, being the same shape with one level
        // written out.
        QTest::newRow("run: == on lists that contain themselves")
            << "run" << "राख क = [1]\nजोड(क, क)\nराख ख = [1]\nजोड(ख, ख)\nराख ग = [2]\nजोड(ग, ग)\n"
                        "लेख क == ख, क == ग, क == [1, ख]"
            << QStringList() << 0 << 0 << "सत्य असत्य सत्य\n" << "";

        // A process status keeps the low 8 bits, so 256 would come out as 0, and 4294967296 is
        // 2^32, which is 0 once cut to 32 bits. Both would look like success; codes out of range
        // end as 255 instead.
        for (const char* code : {"256", "-1", "4294967296"}) {
            QTest::addRow("run: बन्द(%s)", code)
                << "run" << QStringLiteral("बन्द(%1)").arg(code) << QStringList() << 0 << 255 << "" << "";
        }

        for (const char* steps : {"abc", "-1", "0", ""}) {
            QTest::addRow("run: TARVIK_MAX_STEPS='%s'", steps)
                << "run" << "लेख 1" << QStringList{QStringLiteral("TARVIK_MAX_STEPS=%1").arg(steps)} << 0 << 2
                << "" << stepsError(steps);
        }
    }

    void endsWithAnswerOrMessage()
    {
        QFETCH(QString, command);
        QFETCH(QString, source);
        QFETCH(QStringList, environment);
        QFETCH(int, stackKb);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
#ifndef Q_OS_LINUX
        if (stackKb > 0)
            QSKIP("lowers the stack limit with the Linux shell");
#endif
        QTemporaryDir workDir;
        QFile file(workDir.filePath("prog.tvk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.toUtf8());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A step limit set in the developer's own environment would otherwise change the result of
        // rows that do not mention it.
        env.remove("TARVIK_MAX_STEPS");
        // The first section is the name; the second runs from the first = to the end, so a value
        // may be empty or hold another =.
        for (const QString& variable : environment)
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const QStringList args{command, "prog.tvk"};
        const TarvikResult result = stackKb > 0 ? runWithStackLimit(stackKb, args, workDir.path(), env)
                                                : runTarvik(args, workDir.path(), {}, env);
        // Checked first because the exit code of a crashed process says nothing useful.
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.err, error);
        QCOMPARE(result.out, output);
        QCOMPARE(result.exitCode, exitCode);
    }
};

QTEST_APPLESS_MAIN(TestLimits)
#include "tst_limits.moc"
