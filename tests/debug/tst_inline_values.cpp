/*
 * Checks the two steps behind the inline value notes: picking the variable names out of a source
 * line, then joining names and values into one text. Both are plain functions on strings and
 * lists, so the tests are mostly data tables and need no editor or running program.
 */
#include "features/debug/inline_values.h"

#include <QTest>

class TstInlineValues : public QObject
{
    Q_OBJECT

private slots:
    void namesOnLine_data();
    void namesOnLine();
    void lineInsideABlockComment();
    void noteText_data();
    void noteText();
};

// Names are expected once each, in order of first appearance: in "x = y_z * x" the second x adds
// nothing. A name followed by "(" is a call and one after a dot is a field, even with spaces
// around the dot, and neither is listed.
void TstInlineValues::namesOnLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("assignment") << "    क = क + ख" << QStringList{"क", "ख"};
    QTest::newRow("declaration with a type") << "पूर्णाङ्क योगफल = जोड(10, 20)" << QStringList{"योगफल"};
    QTest::newRow("keywords left out") << "जबसम्म गणक <= 5 र सत्य" << QStringList{"गणक"};
    QTest::newRow("called names left out") << "राख ख = दोब्बर(क)" << QStringList{"ख", "क"};
    QTest::newRow("fields after a dot left out") << "लेख खाता.मौज्दात + खाता . नाम" << QStringList{"खाता"};
    QTest::newRow("strings, numbers and comments left out") << "लेख \"क ख\" + 5 # ग" << QStringList{};
    QTest::newRow("latin names") << "x = y_z * x" << QStringList{"x", "y_z"};
    QTest::newRow("indexing") << "अङ्क[i] = अङ्क[i - 1]" << QStringList{"अङ्क", "i"};
}

void TstInlineValues::namesOnLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, names);
    QCOMPARE(inline_values::namesOnLine(line), names);
}

void TstInlineValues::lineInsideABlockComment()
{
    // The scan starts in the block comment state, so क and ख are comment text until "*#" closes
    // it, and ग alone counts.
    QCOMPARE(inline_values::namesOnLine(u"क ख *# ग", ScanState::blockComment), QStringList{QStringLiteral("ग")});
}

void TstInlineValues::noteText_data()
{
    QTest::addColumn<QList<DebugVariable>>("values");
    QTest::addColumn<QString>("note");
    const DebugVariable five{QStringLiteral("क"), QStringLiteral("5"), QStringLiteral("पूर्णाङ्क"), 0, false};
    const DebugVariable seven{QStringLiteral("ख"), QStringLiteral("7"), QStringLiteral("पूर्णाङ्क"), 0, false};
    // The last field set to true marks a failed lookup, whose value is the error text; such an
    // entry must not reach the note.
    const DebugVariable unknown{QStringLiteral("ग"), QStringLiteral("'ग' परिभाषित छैन"), QString(), 0, true};
    const DebugVariable function{QStringLiteral("दोब्बर"), QStringLiteral("<कार्य>"), QStringLiteral("कार्य"), 0, false};
    const DebugVariable longText{QStringLiteral("प"), QString(60, u'अ'), QStringLiteral("पाठ"), 0, false};
    QTest::newRow("two values") << QList<DebugVariable>{five, seven} << "क = 5, ख = 7";
    QTest::newRow("failures and functions left out") << QList<DebugVariable>{unknown, five, function} << "क = 5";
    QTest::newRow("nothing to show") << QList<DebugVariable>{unknown} << "";
    // 60 characters are over the maximum, so the value keeps maxValueLength - 1 of them and the
    // ellipsis brings it to exactly maxValueLength.
    QTest::newRow("long value cut") << QList<DebugVariable>{longText}
                                    << QStringLiteral("प = ") + QString(inline_values::maxValueLength - 1, u'अ') + u'…';
}

void TstInlineValues::noteText()
{
    QFETCH(QList<DebugVariable>, values);
    QFETCH(QString, note);
    QCOMPARE(inline_values::noteText(values), note);
}

QTEST_GUILESS_MAIN(TstInlineValues)
#include "tst_inline_values.moc"
