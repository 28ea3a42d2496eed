// `tarvik build FILE` on files with errors: every error that recovery allows,
// in Nepali, as FILE:LINE:COLUMN: message on standard error, nothing on
// standard output, and a non-zero exit code.

#include "tarvik_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Writes small programs into a temporary folder, runs the built program on them as a separate
// process, and compares what it prints and returns with tables of expected results. QtTest calls a
// function ending in _data first, and then the function of the same name once for each row, which
// fetches the columns by name. The columns, the QFETCH names and the types must therefore agree.
// Nothing is shared between rows: a row gets its own folder and its own process.
class TestBuildErrors : public QObject {
    Q_OBJECT

private slots:
    void reportsErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("errors");

        QTest::newRow("one error on each of three lines")
            << "राख क = \nलेख(क\nराख ख = 5 5\nलेख \"ठीक\""
            << "prog.tvk:1:9: अभिव्यक्ति अपेक्षित थियो, तर लाइनको अन्त्य भेटियो\n"
               "prog.tvk:2:6: ')' अपेक्षित थियो, तर लाइनको अन्त्य भेटियो\n"
               "prog.tvk:3:11: लाइनको अन्त्य अपेक्षित थियो, तर '5' भेटियो\n";
        QTest::newRow("a bad condition still lets the block and later lines be checked")
            << "यदि क ==\n    लेख 1\nनत्र\n    लेख 2\nअन्त्य\nलेख 3 3"
            << "prog.tvk:1:9: अभिव्यक्ति अपेक्षित थियो, तर लाइनको अन्त्य भेटियो\n"
               "prog.tvk:6:7: लाइनको अन्त्य अपेक्षित थियो, तर '3' भेटियो\n";
        QTest::newRow("a bad function header still lets its body be checked")
            << "कार्य (क)\n    लेख क क\nअन्त्य"
            << "prog.tvk:1:7: कार्यको नाम अपेक्षित थियो, तर '(' भेटियो\n"
               "prog.tvk:2:11: लाइनको अन्त्य अपेक्षित थियो, तर 'क' भेटियो\n";
        QTest::newRow("missing अन्त्य is reported at the block's start")
            << "लेख 0\nयदि सत्य\n    लेख 1"
            << "prog.tvk:2:1: 'यदि' को 'अन्त्य' भेटिएन\n";
        QTest::newRow("missing अन्त्य of an else-if chain is reported at its last यदि")
            << "राख क = 3\nयदि क == 1\n    लेख 1\nनत्र यदि क == 2\n    लेख 2\nनत्र\n    लेख 0"
            << "prog.tvk:4:6: 'यदि' को 'अन्त्य' भेटिएन\n";
        QTest::newRow("classes in a cycle, and an unknown parent")
            << "प्रकार क : ख\nअन्त्य\nप्रकार ख : ग\nअन्त्य\nप्रकार ग : क\nअन्त्य\nप्रकार घ : ख\nअन्त्य\n"
               "प्रकार ङ : छैन\nअन्त्य\nप्रकार च : ङ\nअन्त्य\nप्रकार ज : ज\nअन्त्य"
            << "prog.tvk:5:12: प्रकार 'ग' आफ्नै पुर्खा बन्न सक्दैन\n"
               "prog.tvk:9:12: प्रकार 'छैन' परिभाषित छैन\n"
               "prog.tvk:13:12: प्रकार 'ज' आफ्नै पुर्खा बन्न सक्दैन\n";
        QTest::newRow("stray अन्त्य and नत्र")
            << "लेख 1\nअन्त्य\nनत्र"
            << "prog.tvk:2:1: यो 'अन्त्य' ले कुनै खण्ड बन्द गर्दैन\n"
               "prog.tvk:3:1: 'नत्र' 'यदि' को खण्ड भित्र मात्र आउन सक्छ\n";
        QTest::newRow("unterminated text")
            << "लेख 1\nलेख \"अधुरो\nलेख 2"
            << "prog.tvk:2:5: पाठ बन्द भएको छैन: अन्तिम उद्धरण चिह्न भेटिएन\n";
        // The last two characters of "#*#" look like the closing mark, but the middle '*' already
        // belongs to the opening one.
        QTest::newRow("#*# opens a block comment that it does not close")
            << "लेख 1\n#*# लेख 2"
            << "prog.tvk:2:1: टिप्पणी बन्द भएको छैन: '*#' भेटिएन\n";
        QTest::newRow("'#' glued to a word")
            << "#टिप्पणी\nलेख 1 +"
            << "prog.tvk:1:1: टिप्पणीको '#' पछि खाली ठाउँ चाहिन्छ\n"
               "prog.tvk:2:8: अभिव्यक्ति अपेक्षित थियो, तर फाइलको अन्त्य भेटियो\n";
        // The whole malformed number is one error at its start, and its digits are echoed in the
        // script they were typed in.
        QTest::newRow("numbers with two points or a trailing point")
            << "राख क = 1.2.3\nराख ख = ७."
            << "prog.tvk:1:9: अमान्य संख्या: 1.2.3\n"
               "prog.tvk:2:9: अमान्य संख्या: ७.\n";
        QTest::newRow("ASCII digits do not continue a name")
            << "x1 = 5"
            << "prog.tvk:1:2: लाइनको अन्त्य अपेक्षित थियो, तर '1' भेटियो\n";
        // The emoji is a surrogate pair and fills columns 10 and 11, which puts '$' at column 14.
        // Counting code points would give 13.
        QTest::newRow("columns count UTF-16 code units")
            << "राख क = \"😀\" $"
            << "prog.tvk:1:14: अनपेक्षित वर्ण '$'\n";
        QTest::newRow("an expression that does nothing")
            << "राख क = 1\nक + 1"
            << "prog.tvk:2:1: यो अभिव्यक्तिले केही गर्दैन: कार्य बोलाउनुहोस् वा मान दिनुहोस्\n";
        QTest::newRow("unknown class, unknown parent")
            << "प्रकार कुकुर : जनावर\nअन्त्य\nराख क = नयाँ मान्छे()"
            << "prog.tvk:1:16: प्रकार 'जनावर' परिभाषित छैन\n"
               "prog.tvk:3:9: प्रकार 'मान्छे' परिभाषित छैन\n";
        QTest::newRow("a type that is not a class")
            << "मान्छे क = 1\nकार्य च(मान्छे म) -> जनावर\nअन्त्य\nप्रकार घर\n    कोठा भान्सा\nअन्त्य"
            << "prog.tvk:1:1: प्रकार 'मान्छे' परिभाषित छैन\n"
               "prog.tvk:2:9: प्रकार 'मान्छे' परिभाषित छैन\n"
               "prog.tvk:2:22: प्रकार 'जनावर' परिभाषित छैन\n"
               "prog.tvk:5:5: प्रकार 'कोठा' परिभाषित छैन\n";
        QTest::newRow("फर्काऊ and यो out of place")
            << "फर्काऊ 5\nलेख यो.नाम"
            << "prog.tvk:1:1: 'फर्काऊ' कार्य भित्र मात्र प्रयोग गर्न सकिन्छ\n"
               "prog.tvk:2:5: 'यो' प्रकारका कार्यहरू भित्र मात्र प्रयोग गर्न सकिन्छ\n";
        QTest::newRow("changing a स्थिर, at the top and in a function")
            << "स्थिर क = 1\nक = 2\nकार्य च()\n    स्थिर ख = 1\n    ख = 3\nअन्त्य"
            << "prog.tvk:2:1: स्थिर 'क' को मान बदल्न मिल्दैन\n"
               "prog.tvk:5:5: स्थिर 'ख' को मान बदल्न मिल्दैन\n";
        QTest::newRow("two functions of one name, a variable named like a function")
            << "कार्य च()\nअन्त्य\nकार्य च()\nअन्त्य\nराख च = 1"
            << "prog.tvk:3:7: 'च' नाम पहिले नै परिभाषित छ\n"
               "prog.tvk:5:5: 'च' कार्य वा प्रकारको नाम हो; चलको नाम हुन सक्दैन\n";
        QTest::newRow("a function inside a function")
            << "कार्य बाहिर()\n    कार्य भित्री()\n    अन्त्य\nअन्त्य"
            << "prog.tvk:2:5: 'कार्य' फाइलको शीर्ष तहमा मात्र परिभाषित गर्न सकिन्छ\n";
        // The first parenthesis is at column 9, so column 109 is the 101st: a hundred are accepted
        // and the next one is refused. That single error replaces whatever the remaining thousands
        // would have caused.
        QTest::newRow("absurdly deep nesting is an error, not a crash")
            << "राख क = " + QString(5000, u'(') + "1"
            << "prog.tvk:1:109: धेरै गहिरो संरचना: कोड सरल बनाउनुहोस्\n";
    }

    // The file name is passed relative to the working folder, which is why the expected messages
    // start with plain "prog.tvk". Standard error is compared as a whole, so an extra, missing or
    // reordered message fails the row.
    void reportsErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, errors);
        QTemporaryDir workDir;
        QFile file(workDir.filePath("prog.tvk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.toUtf8());
        // Closing flushes the source to disk before the other process opens it.
        file.close();

        const TarvikResult result = runTarvik({"build", "prog.tvk"}, workDir.path());
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.err, errors);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.exitCode, 1);
    }

    void reportsUnreadableFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("build, missing file") << "build" << "छैन.tvk";
        QTest::newRow("run, missing file") << "run" << "छैन.tvk";
        QTest::newRow("build, a folder") << "build" << "फोल्डर";
    }

    // The folder is made for all rows, though just the last one names it: it exists but cannot be
    // read as a file, and must give the same message as a missing one.
    void reportsUnreadableFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QTemporaryDir workDir;
        QVERIFY(QDir(workDir.path()).mkdir("फोल्डर"));
        const TarvikResult result = runTarvik({command, fileName}, workDir.path());
        QVERIFY(result.finishedNormally);
        QCOMPARE(result.err, fileName + ": फाइल पढ्न सकिएन\n");
        QCOMPARE(result.exitCode, 1);
    }

    void rejectsOtherCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no arguments") << QStringList();
        QTest::newRow("unknown command") << QStringList{"check", "prog.tvk"};
        QTest::newRow("missing file") << QStringList{"run"};
        QTest::newRow("extra argument") << QStringList{"run", "a.tvk", "b.tvk"};
    }

    // A wrong command line exits with 2, apart from the 1 used for errors in a program. A process
    // that never started cannot pass here, since TarvikResult begins with -1 and an empty error
    // text.
    void rejectsOtherCommandLines()
    {
        QFETCH(QStringList, args);
        QTemporaryDir workDir;
        const TarvikResult result = runTarvik(args, workDir.path());
        QVERIFY(result.err.startsWith(QStringLiteral("प्रयोग: tarvik build FILE")));
        QCOMPARE(result.exitCode, 2);
    }
};

QTEST_APPLESS_MAIN(TestBuildErrors)
#include "tst_build_errors.moc"
