// What Tarvik programs print, as docs/language.md describes: numbers and
// their printing, texts, lists, control flow, functions, classes and the
// built-ins. Runs the library in-process.

#include "lang/toolchain.h"

#include <QtTest>

#include <sstream>

// Runs small Tarvik programs through Toolchain::run with string streams for input, output and
// errors, and compares the exact text they print. The large table pairs a source with its output,
// and prints() also demands an empty error stream and exit code 0, so its rows can hold only
// programs that succeed. The second table keeps one fixed program that reads three lines and
// varies the bytes it is fed.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void prints_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");

        // Numbers
        QTest::newRow("division: exact gives an integer, otherwise a decimal")
            << "लेख 10 / 5\nलेख 7 / 2\nलेख [1, 2, 3][10 / 5]" << "2\n3.5\n3\n";
        // 1.5 * 2 prints as 3, so a decimal with a whole value shows no point, while 0.1 + 0.2
        // shows all 17 digits needed to read the same double back.
        QTest::newRow("decimal printing")
            << "लेख 2.50\nलेख 1.5 * 2\nलेख 0.1 + 0.2\nलेख 0.0000001\nलेख 3.0 == 3"
            << "2.5\n3\n0.30000000000000004\n1e-07\nसत्य\n";
        // The result is floored, unlike C++'s %: -7 % 3 is -7 - 3 * -3 = 2 where C++ gives -1, and
        // 7 % -3 is 7 - -3 * -3 = -2.
        QTest::newRow("remainder takes the divisor's sign")
            << "लेख 7 % 3\nलेख -7 % 3\nलेख 7 % -3\nलेख 7.5 % 2" << "1\n2\n-2\n1.5\n";
        // Signed overflow is undefined in C++, so the wrapped result has to be produced
        // deliberately and not left to a plain signed addition.
        QTest::newRow("integers wrap around at 64 bits")
            << "लेख 9223372036854775807 + 1" << "-9223372036854775808\n";
        QTest::newRow("Devanagari digits")
            << "लेख १२ + ०.५\nलेख १०" << "12.5\n10\n";
        // The last line pins left-to-right grouping: (10 - 2) - 3 is 5, while 10 - (2 - 3) would
        // print 11.
        QTest::newRow("precedence and unary minus")
            << "लेख 2 + 3 * 4\nलेख (2 + 3) * 4\nलेख -2 * -3\nलेख 10 - 2 - 3" << "14\n20\n6\n5\n";

        // Texts
        QTest::newRow("escapes and both quotes")
            << "लेख \"क\\tख\\\\ग\\\"घ\\'\"\nलेख 'एक \"दुई\"'\nलेख \"एक\\nदुई\"" << "क\tख\\ग\"घ'\nएक \"दुई\"\nएक\nदुई\n";
        QTest::newRow("a text may span lines")
            << "लेख \"पहिलो\nदोस्रो\"" << "पहिलो\nदोस्रो\n";
        QTest::newRow("a line break in a text is a line feed in CRLF files too")
            << "लेख \"पहिलो\r\nदोस्रो\"\r\nलेख 1\r\n" << "पहिलो\nदोस्रो\n1\n";
        // + is evaluated from the left, so 1 + 2 + "क" adds first and gives 3क, while "क" + 1 +
        // 2.5 is text from its first step. A text inside a list keeps its quotes when the list is
        // joined.
        QTest::newRow("+ joins texts with numbers, booleans, खाली and lists")
            << "लेख \"क\" + 1 + 2.5\nलेख 1 + 2 + \"क\"\nलेख \"\" + सत्य + असत्य + खाली\nलेख \"स: \" + [1, \"ख\"]"
            << "क12.5\n3क\nसत्यअसत्यखाली\nस: [1, \"ख\"]\n";
        // The length of नमस्ते is 6 because the vowel sign and the virama count as characters of
        // their own: न, म, स, ्, त, े. In UTF-8 the same word takes 18 bytes.
        QTest::newRow("text comparison, length, indexing")
            << "लेख \"क\" < \"ख\"\nलेख \"क\" == \"क\"\nलेख लम्बाइ(\"नमस्ते\")\nलेख \"नमस्ते\"[0]"
            << "सत्य\nसत्य\n6\nन\n";

        // Comments
        QTest::newRow("comments of every kind")
            << "# एक\n## दुई\nलेख 1 #* बीचमा *# + 1\n#* धेरै\nलाइन *#\nलेख 3 # अन्त्यमा\n#"
            << "2\n3\n";

        // Values
        QTest::newRow("booleans, खाली and lists print in Nepali")
            << "लेख सत्य\nलेख असत्य\nलेख खाली\nलेख [1, \"क\", सत्य, [2.5]]\nलेख []"
            << "सत्य\nअसत्य\nखाली\n[1, \"क\", सत्य, [2.5]]\n[]\n";
        // The two [] lines have different origins: the first is an empty text printed between
        // brackets, which makes it visible, and the second is the empty list itself.
        QTest::newRow("typed declarations without a value start empty")
            << "पूर्णाङ्क क\nदशमलव ख\nपाठ ग\nसत्यअसत्य घ\nसूची ङ\nलेख क\nलेख ख\nलेख \"[\" + ग + \"]\"\nलेख घ\nलेख ङ\nराख च\nलेख च"
            << "0\n0\n[]\nअसत्य\n[]\nखाली\n";
        // An object of इ fits a variable of its parent type आ but still prints as <इ>, its own
        // class; खाली fits a class type too.
        QTest::newRow("declared types accept what fits them")
            << "दशमलव द = 5\nद = द / 2\nलेख द\nप्रकार आ\nअन्त्य\nप्रकार इ : आ\nअन्त्य\nआ वस्तु = नयाँ इ()\nइ अर्को = खाली\n"
               "कार्य आधा(दशमलव न) -> दशमलव\n    फर्काऊ न / 2\nअन्त्य\nलेख आधा(3)\nलेख वस्तु\nलेख अर्को"
            << "2.5\n1.5\n<इ>\nखाली\n";
        QTest::newRow("lists: concatenation, equality, changing items")
            << "राख स = [1, 2] + [3]\nस[0] = 9\nलेख स\nलेख [1, [2]] == [1, [2]]\nलेख [1] != [1.0]"
            << "[9, 2, 3]\nसत्य\nअसत्य\n";
        // Changing राम keeps its first place and the new हरि goes to the end, so printing and
        // looping follow the order of insertion.
        QTest::newRow("maps: literal, lookup, change, keys in order")
            << "नक्सा उमेर = {\"राम\": 25, \"सीता\": 30}\nउमेर[\"हरि\"] = 12\nउमेर[\"राम\"] = 26\nलेख उमेर\n"
               "प्रत्येक नाम भित्र उमेर\n    लेख नाम + \" \" + उमेर[नाम]\nअन्त्य\nलेख लम्बाइ(उमेर)"
            << "{\"राम\": 26, \"सीता\": 30, \"हरि\": 12}\nराम 26\nसीता 30\nहरि 12\n3\n";
        // 1 and 1.0 are one key: the later value wins and the key keeps its first spelling. सत्य
        // stays apart from 1. Equality ignores the order of keys, and हटाउ returns the value it
        // removed.
        QTest::newRow("maps: number keys, equality, removing, an empty नक्सा")
            << "लेख {1: \"क\", 1.0: \"ख\", सत्य: [1]}\nलेख {\"क\": 1, \"ख\": 2} == {\"ख\": 2, \"क\": 1}\n"
               "राख न = {\"क\": 1, \"ख\": 2}\nलेख हटाउ(न, \"क\")\nलेख न\nनक्सा खा\nलेख खा"
            << "{1: \"ख\", सत्य: [1]}\nसत्य\n1\n{\"ख\": 2}\n{}\n";
        QTest::newRow("अस्तित्व finds keys, items and texts")
            << "लेख अस्तित्व({\"क\": 1}, \"क\")\nलेख अस्तित्व({\"क\": 1}, \"ख\")\nलेख अस्तित्व([1, 2], 2.0)\nलेख अस्तित्व(\"नमस्ते\", \"स्ते\")"
            << "सत्य\nअसत्य\nसत्य\nसत्य\n";
        QTest::newRow("a list written over several lines")
            << "राख स = [1,\n    2,\n    3]\nलेख स" << "[1, 2, 3]\n";
        // 1 / 0 stands where evaluating it would stop the program, so these lines pass only if the
        // right side is skipped. In the last line होइन applies to the whole comparison 1 == 2, not
        // to the 1 alone.
        QTest::newRow("र, वा and होइन, short-circuited")
            << "लेख सत्य र असत्य\nलेख असत्य वा सत्य\nलेख होइन सत्य\nलेख असत्य र 1 / 0 == 1\nलेख सत्य वा 1 / 0 == 1\nलेख होइन 1 == 2 र 2 > 1"
            << "असत्य\nसत्य\nअसत्य\nअसत्य\nसत्य\nसत्य\n";

        // Control flow
        QTest::newRow("else-if chains share one अन्त्य")
            << "प्रत्येक क भित्र [1, 15, 30]\n    यदि क < 10\n        लेख \"सानो\"\n    नत्र यदि क < 20\n        लेख \"मध्यम\"\n    नत्र\n        लेख \"ठूलो\"\n    अन्त्य\nअन्त्य"
            << "सानो\nमध्यम\nठूलो\n";
        QTest::newRow("हरेक … मा over the letters of a text")
            << "हरेक अ मा \"कखग\"\n    लेख अ\nअन्त्य" << "क\nख\nग\n";
        QTest::newRow("फर्काऊ leaves loops")
            << "कार्य खोज(स, चाहिएको)\n    राख i = 0\n    जबसम्म सत्य\n        यदि स[i] == चाहिएको\n            फर्काऊ i\n        अन्त्य\n        i = i + 1\n    अन्त्य\nअन्त्य\nलेख खोज([5, 6, 7], 7)"
            << "2\n";
        // In the last line the parentheses belong to the first value and are not an argument list,
        // so a comma may follow them.
        QTest::newRow("लेख prints several values separated by spaces")
            << "लेख(\"क\", 1)\nलेख \"योग:\", 1 + 2, सत्य\nलेख(1,\n    2)\nलेख (1), [2]"
            << "क 1\nयोग: 3 सत्य\n1 2\n1 [2]\n";
        QTest::newRow("लेख without a value prints an empty line")
            << "लेख\nलेख()\nलेख 1" << "\n\n1\n";

        // Functions and names
        QTest::newRow("a user function shadows the built-in of its name")
            << "कार्य जोड(क, ख)\n    फर्काऊ क + ख\nअन्त्य\nलेख जोड(2, 3)" << "5\n";
        QTest::newRow("a variable shadows a built-in")
            << "राख लम्बाइ = 4\nलेख लम्बाइ" << "4\n";
        // गणक is assigned without राख, so the function changes the global; the global has to exist
        // when बढाउ is called, not where it is written.
        QTest::newRow("functions see globals defined later and can change them")
            << "कार्य बढाउ()\n    गणक = गणक + 1\nअन्त्य\nराख गणक = 0\nबढाउ()\nबढाउ()\nलेख गणक" << "2\n";
        QTest::newRow("राख inside a function makes a local")
            << "राख क = 1\nकार्य च()\n    राख क = 2\n    लेख क\nअन्त्य\nच()\nलेख क" << "2\n1\n";
        // 20! is 2432902008176640000 and still fits a signed 64-bit integer; 21! would wrap
        // around.
        QTest::newRow("recursion")
            << "कार्य क्रमगुणन(पूर्णाङ्क न) -> पूर्णाङ्क\n    यदि न <= 1\n        फर्काऊ 1\n    अन्त्य\n    फर्काऊ न * क्रमगुणन(न - 1)\nअन्त्य\nलेख क्रमगुणन(20)"
            << "2432902008176640000\n";
        QTest::newRow("functions are values")
            << "कार्य वर्ग(क)\n    फर्काऊ क * क\nअन्त्य\nराख फ = वर्ग\nलेख फ(3)\nराख ल = लम्बाइ\nलेख ल([1, 2])" << "9\n2\n";
        QTest::newRow("a function without फर्काऊ gives खाली")
            << "कार्य च()\nअन्त्य\nलेख च()" << "खाली\n";

        // Classes
        QTest::newRow("fields start with their declared values")
            << "प्रकार थैली\n    पूर्णाङ्क गन्ती = 2\n    सूची सामान\n    कार्य थप(चीज)\n        जोड(यो.सामान, चीज)\n        यो.गन्ती = यो.गन्ती + 1\n    अन्त्य\nअन्त्य\nराख थ = नयाँ थैली()\nथ.थप(\"किताब\")\nलेख थ.गन्ती\nलेख थ.सामान\nलेख नयाँ थैली().सामान"
            << "3\n[\"किताब\"]\n[]\n";
        // देखाउ is defined in the parent, yet its call of यो.वर्णन() reaches the version in वृत्त,
        // because the lookup starts from the object's own class.
        QTest::newRow("inherited constructor, overridden method, parent fields")
            << "प्रकार आकार\n    पाठ नाम\n    निर्माण(पाठ नाम)\n        यो.नाम = नाम\n    अन्त्य\n    कार्य वर्णन()\n        फर्काऊ \"आकार \" + यो.नाम\n    अन्त्य\n    कार्य देखाउ()\n        लेख यो.वर्णन()\n    अन्त्य\nअन्त्य\nप्रकार वृत्त : आकार\n    कार्य वर्णन()\n        फर्काऊ \"वृत्त \" + यो.नाम\n    अन्त्य\nअन्त्य\nनयाँ आकार(\"क\").देखाउ()\nनयाँ वृत्त(\"ख\").देखाउ()"
            << "आकार क\nवृत्त ख\n";
        QTest::newRow("निजी members through यो, in the class and its subclasses")
            << "प्रकार खाता\n    निजी दशमलव मौज्दात = 10\n    सार्वजनिक कार्य देखाउ()\n        यो.छाप()\n    अन्त्य\n"
               "    निजी कार्य छाप()\n        लेख यो.मौज्दात\n    अन्त्य\nअन्त्य\nप्रकार बचत : खाता\n    कार्य दोब्बर()\n"
               "        यो.मौज्दात = यो.मौज्दात * 2\n    अन्त्य\nअन्त्य\nराख ख = नयाँ बचत()\nख.दोब्बर()\nख.देखाउ()"
            << "20\n";
        QTest::newRow("objects are shared, not copied")
            << "प्रकार डिब्बा\n    पूर्णाङ्क मान\nअन्त्य\nराख क = नयाँ डिब्बा()\nराख ख = क\nख.मान = 7\nलेख क.मान\nलेख क\nलेख क == ख"
            << "7\n<डिब्बा>\nसत्य\n";

        // Built-ins
        QTest::newRow("list built-ins")
            << "राख स = [3]\nजोड(स, 4)\nलेख स\nलेख हटाउ(स, 0)\nलेख स\nलेख लम्बाइ(स)" << "[3, 4]\n3\n[4]\n1\n";
        // 3.9 becomes 3, cut and not rounded. The last line prints 55 because पाठ_मा(5) is a text,
        // so + joins instead of adding.
        QTest::newRow("conversions")
            << "लेख संख्या(\"४२\") + 1\nलेख संख्या(\" -2.5 \")\nलेख रूपान्तर(3.9, \"पूर्णाङ्क\")\nलेख रूपान्तर(\"7\", \"दशमलव\") / 2\nलेख रूपान्तर(0, \"सत्यअसत्य\")\nलेख पाठ_मा(5) + 5"
            << "43\n-2.5\n3\n3.5\nअसत्य\n55\n";
    }

    void prints()
    {
        QFETCH(QString, source);
        QFETCH(QString, output);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = tarvik::Toolchain::run("prog.tvk", source.toStdString(), in, out, err);
        // Errors are compared first, so a program that fails shows its Tarvik message in the test
        // log instead of a bare difference in output.
        QCOMPARE(QString::fromStdString(err.str()), QString());
        QCOMPARE(QString::fromStdString(out.str()), output);
        QCOMPARE(exitCode, 0);
    }

    void readsLinesUntilInputEnds_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("two lines") << QByteArray("राम\n२५\n") << "[राम]\n[२५]\n[]\n";
        QTest::newRow("Windows line ends and no final line feed") << QByteArray("क\r\nख") << "[क]\n[ख]\n[]\n";
        QTest::newRow("no input at all") << QByteArray() << "[]\n[]\n[]\n";
        // 0xC3 announces a two-byte sequence, but the line feed after it must still end the line
        // and not be taken into the replacement.
        QTest::newRow("bytes that are not UTF-8 become U+FFFD, so output stays valid")
            << QByteArray("क\xff\xc3\n") << "[क\uFFFD\uFFFD]\n[]\n[]\n";
    }

    void readsLinesUntilInputEnds()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, output);
        std::istringstream in(input.toStdString());
        std::ostringstream out;
        std::ostringstream err;
        // The program reads three times whatever the input holds, so the rows also show that
        // reading past the end gives an empty text, time after time, and exit code 0.
        const std::string source = "लेख \"[\" + पढ() + \"]\"\nलेख \"[\" + पढ() + \"]\"\nलेख \"[\" + पढ() + \"]\"";
        QCOMPARE(tarvik::Toolchain::run("prog.tvk", source, in, out, err), 0);
        QCOMPARE(QString::fromStdString(out.str()), output);
    }
};

QTEST_APPLESS_MAIN(TestLanguage)
#include "tst_language.moc"
