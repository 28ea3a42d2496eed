// Errors while a program runs: the output so far, then FILE:LINE:COLUMN:
// message on standard error and a non-zero exit code; never a crash.

#include "tarvik_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the source as UTF-8 to prog.tvk in a new temporary folder and runs it with that folder as
// working directory. The relative file name makes the messages start with plain "prog.tvk:", so
// the expected texts do not depend on where the temporary folder lies.
TarvikResult runSource(const QString& source, const QProcessEnvironment& env)
{
    // The folder is deleted when workDir goes out of scope, so it has to live until runTarvik()
    // has returned.
    QTemporaryDir workDir;
    QFile file(workDir.filePath("prog.tvk"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(source.toUtf8());
    // Closing flushes the buffered text; the child process must find the complete file on disk.
    file.close();
    return runTarvik({"run", "prog.tvk"}, workDir.path(), {}, env);
}

} // namespace

class TestRuntimeErrors : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a source, what it prints before it stops, and the exact error text. Columns
    // count from 1, and a Devanagari vowel sign counts as a column of its own: in "लेख क" the word
    // takes columns 1 to 3 and the space 4, so क is at 5.
    void stopsWithMessage_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

        QTest::newRow("undefined name")
            << "लेख 1\nलेख क" << "1\n" << "prog.tvk:2:5: 'क' परिभाषित छैन\n";
        QTest::newRow("local read before it is given a value")
            << "कार्य च()\n    यदि असत्य\n        राख क = 1\n    अन्त्य\n    लेख क\nअन्त्य\nच()"
            << "" << "prog.tvk:5:9: 'क' परिभाषित छैन\n";
        // Errors of binary operators point at the operator: "लेख " fills columns 1 to 4, "10 " 5
        // to 7, and "/" stands at 8.
        QTest::newRow("integer division by zero")
            << "राख क = 0\nलेख 10 / क" << "" << "prog.tvk:2:8: शून्यले भाग गर्न मिल्दैन\n";
        QTest::newRow("remainder by zero")
            << "लेख 2.5 % 0" << "" << "prog.tvk:1:9: शून्यले भाग गर्न मिल्दैन\n";
        // Index errors point at the opening bracket. With length 2 the valid indexes are 0 and 1,
        // so 2 is the first one refused.
        QTest::newRow("index past the end")
            << "राख स = [1, 2]\nलेख स[2]" << "" << "prog.tvk:2:6: सूचकाङ्क 2 सीमाबाहिर छ (लम्बाइ 2)\n";
        // Writing is checked like reading, and a negative index does not count back from the end.
        QTest::newRow("negative index")
            << "राख स = [1]\nस[-1] = 0" << "" << "prog.tvk:2:2: सूचकाङ्क -1 सीमाबाहिर छ (लम्बाइ 1)\n";
        QTest::newRow("text index out of range")
            << "लेख \"क\"[1]" << "" << "prog.tvk:1:8: सूचकाङ्क 1 सीमाबाहिर छ (लम्बाइ 1)\n";
        QTest::newRow("missing map key")
            << "राख न = {\"क\": 1}\nलेख न[\"ख\"]" << "" << "prog.tvk:2:6: कुञ्जी \"ख\" नक्सामा छैन\n";
        // Here the position is that of the key expression, column 10, not of the brace that opens
        // the map at 9.
        QTest::newRow("a list as a map key")
            << "राख न = {[1]: 1}" << "" << "prog.tvk:1:10: सूची नक्साको कुञ्जी हुन सक्दैन\n";
        QTest::newRow("calling a number")
            << "राख क = 5\nक()" << "" << "prog.tvk:2:1: 'क' कार्य होइन (पूर्णाङ्क)\n";
        QTest::newRow("calling an unknown function")
            << "नभएको(1)" << "" << "prog.tvk:1:1: 'नभएको' परिभाषित छैन\n";
        QTest::newRow("too many arguments")
            << "कार्य च(क)\n    फर्काऊ क\nअन्त्य\nलेख च(1, 2)"
            << "" << "prog.tvk:4:5: 'च' ले 1 तर्क लिन्छ, तर 2 दिइयो\n";
        // The message joins the class name and निर्माण with a dot, and the position is that of
        // नयाँ.
        QTest::newRow("too few arguments to a constructor")
            << "प्रकार व\n    निर्माण(क)\n    अन्त्य\nअन्त्य\nराख x = नयाँ व()"
            << "" << "prog.tvk:5:9: 'व.निर्माण' ले 1 तर्क लिन्छ, तर 0 दिइयो\n";
        QTest::newRow("wrong number of arguments to a built-in")
            << "लेख लम्बाइ()" << "" << "prog.tvk:1:5: 'लम्बाइ' ले 1 तर्क लिन्छ, तर 0 दिइयो\n";
        QTest::newRow("unknown method")
            << "प्रकार व\nअन्त्य\nराख क = नयाँ व()\nक.उड()" << "" << "prog.tvk:4:3: 'व' मा 'उड' कार्य छैन\n";
        QTest::newRow("unknown field")
            << "प्रकार व\nअन्त्य\nराख क = नयाँ व()\nलेख क.नाम" << "" << "prog.tvk:4:7: 'व' मा 'नाम' फिल्ड छैन\n";
        QTest::newRow("operator on unsuitable values")
            << "लेख \"क\" - 1" << "" << "prog.tvk:1:9: '-' पाठ र पूर्णाङ्क मा प्रयोग गर्न मिल्दैन\n";
        QTest::newRow("looping over a number")
            << "प्रत्येक क भित्र 5\nअन्त्य" << "" << "prog.tvk:1:18: 'प्रत्येक' सूची, नक्सा वा पाठमा मात्र चल्छ, तर यहाँ पूर्णाङ्क छ\n";
        QTest::newRow("text that is not a number")
            << "लेख संख्या(\"क\")" << "" << "prog.tvk:1:5: 'क' संख्या होइन\n";
        QTest::newRow("reading a missing file")
            << "लेख फाइल_पढ(\"छैन.txt\")" << "" << "prog.tvk:1:5: 'छैन.txt' फाइल पढ्न सकिएन\n";
        QTest::newRow("text into an integer variable")
            << "पूर्णाङ्क क = 1\nक = \"दुई\"" << "" << "prog.tvk:2:1: 'क' पूर्णाङ्क हो, यसमा पाठ राख्न मिल्दैन\n";
        // A refused argument is reported at the argument itself, column 3, while the message names
        // the parameter it was meant for.
        QTest::newRow("a decimal for an integer parameter")
            << "कार्य च(पूर्णाङ्क क)\nअन्त्य\nच(1.5)" << "" << "prog.tvk:3:3: 'क' पूर्णाङ्क हुनुपर्छ, तर दशमलव दिइयो\n";
        QTest::newRow("returning the wrong type")
            << "कार्य च() -> पाठ\n    फर्काऊ 1\nअन्त्य\nलेख च()" << "" << "prog.tvk:4:5: 'च' ले पाठ फर्काउनुपर्छ, तर पूर्णाङ्क फर्कायो\n";
        QTest::newRow("text into an inherited integer field")
            << "प्रकार व\n    पूर्णाङ्क उमेर\nअन्त्य\nप्रकार छ : व\nअन्त्य\nराख क = नयाँ छ()\nक.उमेर = 5\nक.उमेर = \"पाँच\""
            << "" << "prog.tvk:8:3: 'उमेर' पूर्णाङ्क हो, यसमा पाठ राख्न मिल्दैन\n";
        // The position is the start of the declaration, where the type name stands, although the
        // message names the variable.
        QTest::newRow("a parent's object where a subclass is declared")
            << "प्रकार आ\nअन्त्य\nप्रकार इ : आ\nअन्त्य\nइ क = नयाँ आ()" << "" << "prog.tvk:5:1: 'क' इ हो, यसमा आ राख्न मिल्दैन\n";
        QTest::newRow("a निजी field from outside the class")
            << "प्रकार खाता\n    निजी दशमलव मौज्दात = 10\nअन्त्य\nराख ख = नयाँ खाता()\nलेख ख.मौज्दात"
            << "" << "prog.tvk:5:7: 'मौज्दात' निजी हो: यसलाई 'यो' मार्फत मात्र प्रयोग गर्न सकिन्छ\n";
        QTest::newRow("a निजी method from outside the class")
            << "प्रकार खाता\n    निजी कार्य गोप्य()\n    अन्त्य\nअन्त्य\nनयाँ खाता().गोप्य()"
            << "" << "prog.tvk:5:13: 'गोप्य' निजी हो: यसलाई 'यो' मार्फत मात्र प्रयोग गर्न सकिन्छ\n";
        QTest::newRow("unbounded recursion")
            << "कार्य च(क)\n    फर्काऊ च(क + 1)\nअन्त्य\nच(1)"
            << "" << "prog.tvk:2:12: कार्यहरू धेरै गहिरोसम्म एकअर्कालाई बोलाए (अनन्त पुनरावृत्ति?)\n";
        // The print statement waits for its argument, which never arrives, so the expected output
        // is empty.
        QTest::newRow("unbounded recursion of a method")
            << "प्रकार व\n    कार्य क(न)\n        लेख यो.क(न + 1)\n    अन्त्य\nअन्त्य\nनयाँ व().क(0)"
            << "" << "prog.tvk:3:16: कार्यहरू धेरै गहिरोसम्म एकअर्कालाई बोलाए (अनन्त पुनरावृत्ति?)\n";
    }

    // Compares both streams in full, so a stray warning or an extra line fails the row too. The
    // exit code comes last, because a wrong output or message tells more about a failure.
    void stopsWithMessage()
    {
        QFETCH(QString, source);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const TarvikResult result = runSource(source, QProcessEnvironment::systemEnvironment());
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.out, output);
        QCOMPARE(result.err, error);
        QCOMPARE(result.exitCode, 1);
    }

    // The loop body is empty, so the loop itself has to use up steps or the program would never
    // stop. The limit is passed through the environment of the child process alone and is repeated
    // in the message; the text printed before the loop must still come out.
    void stepLimitStopsEndlessLoop()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVIK_MAX_STEPS", "1000");
        const TarvikResult result = runSource("लेख \"सुरु\"\nजबसम्म सत्य\nअन्त्य", env);
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.out, QStringLiteral("सुरु\n"));
        QCOMPARE(result.err, QStringLiteral("prog.tvk:2:1: कदमको सीमा (1000) नाघ्यो: कार्यक्रम रोकियो\n"));
        QCOMPARE(result.exitCode, 1);
    }

    void runningOutOfMemoryIsAnError()
    {
#ifdef Q_OS_LINUX
        // Limits the address space through the shell, so the doubling text
        // runs out of memory quickly and without disturbing the machine.
        QTemporaryDir workDir;
        QFile file(workDir.filePath("prog.tvk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text has 2^n letters after n rounds. The limit of 400000 KiB is 409,600,000 bytes,
        // so even at one byte a letter the 29th doubling (536,870,912) cannot fit.
        file.write(QStringLiteral("राख प = \"क\"\nजबसम्म सत्य\n    प = प + प\nअन्त्य").toUtf8());
        file.close();
        QProcess process;
        process.setWorkingDirectory(workDir.path());
        // "&&" keeps the program from running without a limit if ulimit fails. "exec" replaces the
        // shell, so the exit status read below is the program's own, and the quotes allow for
        // spaces in its path.
        process.start("sh", {"-c", QStringLiteral("ulimit -v 400000 && exec '%1' run prog.tvk").arg(TARVIK_BIN)});
        QVERIFY(process.waitForFinished(120000));
        // A program killed by a signal would give CrashExit here; running out of memory has to end
        // in an ordinary exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QStringLiteral("prog.tvk:3:5: मेमोरी पुगेन\n"));
        QCOMPARE(process.exitCode(), 1);
#else
        QSKIP("limits memory with the Linux shell");
#endif
    }

    // The statement after बन्द(3) must not run, and nothing may appear on standard error: this is
    // a requested end, with a code that differs from the 1 used for runtime errors.
    void exitBuiltinEndsWithItsCode()
    {
        const TarvikResult result = runSource("लेख 1\nबन्द(3)\nलेख 2", QProcessEnvironment::systemEnvironment());
        QCOMPARE(result.out, QStringLiteral("1\n"));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 3);
    }
};

// No application object is created; waiting for a child process with waitForFinished() needs no
// event loop.
QTEST_APPLESS_MAIN(TestRuntimeErrors)
#include "tst_runtime_errors.moc"
