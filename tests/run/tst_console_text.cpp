/*
 * Feeds text to ConsoleText in pieces and checks what it shows, both between pieces and after
 * finish(). White space at the end is held back until more text follows, and finish() drops what
 * is still held. Further tests set small Scrollback limits to check how old lines are dropped and
 * long lines cut.
 */
#include "features/run/console_text.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The text of a finished stream as the console shows it: trimmed, "\r\n" as "\n".
QString finishedText(const QString &whole)
{
    // Removes every "\r", which equals turning "\r\n" into "\n" for these samples because none has
    // a lone "\r".
    return QString(whole).remove(QLatin1Char('\r')).trimmed();
}

// Does not call finish(), so that a test can look at a stream that is still open. In the limits
// used below, the first number bounds the lines kept and the third the length of a line.
ConsoleText fed(const QStringList &chunks, Scrollback::Limits limits = Scrollback::defaultLimits)
{
    ConsoleText text(limits);
    for (const QString &chunk : chunks)
        text.append(chunk);
    return text;
}

} // namespace

class TstConsoleText : public QObject
{
    Q_OBJECT

private slots:
    void trimmedWhileItArrives_data()
    {
        QTest::addColumn<QString>("whole");
        QTest::newRow("blank lines around") << QStringLiteral("\n\n  hello\n  world  \n\n \n");
        QTest::newRow("only white space") << QStringLiteral(" \n\t\n  ");
        QTest::newRow("windows line breaks") << QStringLiteral("one\r\ntwo\r\n\r\n");
        QTest::newRow("blank lines inside are kept") << QStringLiteral("a\n\n\n   \nb\n");
        QTest::newRow("devanagari") << QStringLiteral("  नमस्ते संसार\nयोग: 5 \n");
        QTest::newRow("no line break at the end") << QStringLiteral("prompt: ");
    }

    // However the text is cut into chunks, the finished console text is the
    // text of the whole stream trimmed.
    void trimmedWhileItArrives()
    {
        QFETCH(QString, whole);
        // The fixed seed gives the same cuts on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 200; ++round) {
            QStringList chunks;
            for (qsizetype at = 0; at < whole.size();) {
                // bounded(n) gives 0 to n - 1, so the length is 1 to 6, or less near the end: with
                // 3 characters left it is 1 to 3. The loop therefore always advances and never
                // passes the end. Cuts can also fall between "\r" and "\n".
                const qsizetype length = 1 + random.bounded(int(std::min<qsizetype>(whole.size() - at, 6)));
                chunks.append(whole.mid(at, length));
                at += length;
            }
            ConsoleText text = fed(chunks);
            text.finish();
            QCOMPARE(text.text(), finishedText(whole));
        }
    }

    void trailingWhiteSpaceWaitsForMoreText()
    {
        ConsoleText text;
        text.append(u"a  \n\n");
        QCOMPARE(text.text(), QStringLiteral("a"));
        text.append(u"  b");
        QCOMPARE(text.text(), QStringLiteral("a  \n\n  b"));
        // The held breaks became real lines once "b" arrived: "a  ", an empty line and "  b".
        QCOMPARE(text.lines().count(), 3);
    }

    void heldBlankLinesWithinTheBound_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("dropped");

        const QString tenBreaks(10, QLatin1Char('\n'));
        QTest::newRow("blank lines at the end never push text out")
            << QStringList{"a", tenBreaks, tenBreaks} << true << QStringList{"a"} << 0;
        // "a", nine blank lines and "b" make 11 lines. With a bound of 3, 8 are dropped, "a" among
        // them.
        QTest::newRow("blank lines before more text count")
            << QStringList{"a", tenBreaks, "b"} << false << QStringList{"", "", "b"} << 8;
        // 30 breaks between "b" and "c" make 29 blank lines, so there are 32 lines in all and 29
        // are dropped.
        QTest::newRow("many more blank lines than the bound before more text")
            << QStringList{"a\nb", tenBreaks, tenBreaks, tenBreaks, "c"} << false << QStringList{"", "", "c"} << 29;
    }

    void heldBlankLinesWithinTheBound()
    {
        QFETCH(QStringList, chunks);
        QFETCH(bool, finished);
        QFETCH(QStringList, lines);
        QFETCH(int, dropped);
        ConsoleText text = fed(chunks, {3, 1000, 100});
        if (finished)
            text.finish();
        QCOMPARE(text.text(), lines.join(QLatin1Char('\n')));
        QCOMPARE(text.lines().dropped(), dropped);
    }

    void aHugeLineIsCut()
    {
        ConsoleText text({100, 100000, 10});
        text.append(u"start\n");
        // The limit of 10 falls inside the second piece: 7 characters and then 3 are kept. The
        // other 998 pieces add nothing, and the marker appears once. The next line break ends the
        // cut, so "end" is shown in full.
        for (int i = 0; i < 1000; ++i)
            text.append(u"xxxxxxx");
        text.append(u"\nend");
        QCOMPARE(text.text(), QStringLiteral("start\nxxxxxxxxxx") + Scrollback::cutMarker() + QStringLiteral("\nend"));
    }
};

QTEST_APPLESS_MAIN(TstConsoleText)
#include "tst_console_text.moc"
