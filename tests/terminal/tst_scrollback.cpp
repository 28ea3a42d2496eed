/*
 * Checks the bounded store of terminal lines: which lines it drops, how it cuts long ones, and how
 * text and styles survive both. The tests append lines and then read them back by index, where 0
 * is the oldest line still kept and dropped() tells how many went before it. The braces given to
 * the constructor hold the most lines, the most characters in total and the most characters per
 * line. Large inputs compare batches with single appends and make text move between blocks.
 */
#include "features/terminal/scrollback.h"

#include <QTest>

namespace {

// Reads shownText(), so a cut line would appear with its marker.
QStringList texts(const Scrollback &lines)
{
    QStringList result;
    for (qsizetype i = 0; i < lines.count(); ++i)
        result.append(lines.shownText(i));
    return result;
}

constexpr TextStyle plain{0xFFFFFFFF, false};
constexpr TextStyle red{0xFFFF0000, false};
constexpr TextStyle boldGreen{0xFF00FF00, true};

} // namespace

class TstScrollback : public QObject
{
    Q_OBJECT

private slots:
    // Lines "0", "1", ... appended one by one.
    void keepsTheNewestLinesWithinTheBound_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxCharacters");
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QString>("firstKept");

        QTest::newRow("under both bounds") << 10 << 100 << 10 << 0 << "0";
        QTest::newRow("one line over the line bound") << 10 << 100 << 11 << 1 << "1";
        // The last ten lines, "990" to "999", take just 30 characters, so the line bound alone
        // decides.
        QTest::newRow("far over the line bound") << 10 << 1000 << 1000 << 990 << "990";
        // "13".."19" are the most lines of "0".."19" within 15 characters.
        QTest::newRow("the character bound comes first") << 100 << 15 << 20 << 13 << "13";
    }

    void keepsTheNewestLinesWithinTheBound()
    {
        QFETCH(int, maxLines);
        QFETCH(int, maxCharacters);
        QFETCH(int, appended);
        QFETCH(int, dropped);
        QFETCH(QString, firstKept);
        Scrollback lines({maxLines, maxCharacters, 50});
        for (int i = 0; i < appended; ++i)
            lines.append(QString::number(i), plain);
        QCOMPARE(lines.dropped(), dropped);
        QCOMPARE(lines.count(), appended - dropped);
        // end() counts the lines appended so far, dropped ones included: with 11 appended and 1
        // dropped it is 11, while count() is 10.
        QCOMPARE(lines.end(), appended);
        // Indexes shift as lines are dropped: after 13 drops, text(0) is the line appended as
        // number 13.
        QCOMPARE(lines.text(0), firstKept);
        QCOMPARE(lines.text(lines.count() - 1), QString::number(appended - 1));
        QVERIFY(lines.characters() <= maxCharacters);
    }

    // Hundreds of thousands of lines fill many text blocks, so whole blocks go at once.
    void aBatchKeepsWhatLinesOneByOneKeep_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxCharacters");
        QTest::addColumn<int>("batchSize");

        // The kept lines have at most 11 characters each, about 1.1 million in all, far below the
        // character bound of 16,777,216.
        QTest::newRow("line bound, small batches") << 100000 << (1 << 24) << 700;
        // A single batch already exceeds the bound, so its own first 4000 lines must be dropped
        // too.
        QTest::newRow("line bound, a batch larger than the bound") << 1000 << (1 << 24) << 5000;
        // The 300000 lines never reach the line bound. The newest have 11 characters each, so
        // 45454 of them fit, with 499994 characters.
        QTest::newRow("character bound") << 1000000 << 500000 << 700;
    }

    void aBatchKeepsWhatLinesOneByOneKeep()
    {
        QFETCH(int, maxLines);
        QFETCH(int, maxCharacters);
        QFETCH(int, batchSize);
        Scrollback oneByOne({maxLines, maxCharacters, 50});
        Scrollback batched({maxLines, maxCharacters, 50});
        QStringList batch;
        for (int i = 0; i < 300000; ++i) {
            const QString text = QStringLiteral("line %1").arg(i);
            oneByOne.append(text, plain);
            batch.append(text);
            // The second condition flushes the rest: 300000 lines in batches of 700 leave 400 for
            // the last one.
            if (batch.size() == batchSize || i == 299999) {
                // The views point into batch, which is cleared right after, so the scrollback
                // needs its own copy of the text. Red instead of plain lets the style check at the
                // end tell that the batch's style was stored.
                batched.append(QList<QStringView>(batch.cbegin(), batch.cend()), red);
                batch.clear();
            }
        }
        QCOMPARE(batched.dropped(), oneByOne.dropped());
        QCOMPARE(batched.count(), oneByOne.count());
        QCOMPARE(batched.characters(), oneByOne.characters());
        // Adds up the kept lines independently, since both scrollbacks could share the same
        // counting error.
        qsizetype characters = 0;
        for (qsizetype i = 0; i < batched.count(); ++i)
            characters += batched.text(i).size();
        QCOMPARE(batched.characters(), characters);
        QCOMPARE(batched.text(0), oneByOne.text(0));
        QCOMPARE(batched.text(batched.count() - 1), QStringLiteral("line 299999"));
        QCOMPARE(batched.style(0), red);
    }

    void longLinesAreCutAndMarked_data()
    {
        QTest::addColumn<QStringList>("pieces");   // the first appended, the rest added to it
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("cut");

        QTest::newRow("exactly the limit") << QStringList{"abcdefghij"} << "abcdefghij" << false;
        QTest::newRow("one over") << QStringList{"abcdefghijk"} << "abcdefghij" << true;
        QTest::newRow("grown to the limit") << QStringList{"abc", "defghij"} << "abcdefghij" << false;
        // After "abc" and "defgh" there is room for two more characters: "ij" is kept, "klm" is
        // lost and the line counts as cut.
        QTest::newRow("grown past the limit") << QStringList{"abc", "defgh", "ijklm"} << "abcdefghij" << true;
        // The line is already full, so a later piece adds nothing and the mark stays.
        QTest::newRow("nothing more once cut") << QStringList{"abcdefghijk", "more"} << "abcdefghij" << true;
    }

    void longLinesAreCutAndMarked()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, kept);
        QFETCH(bool, cut);
        Scrollback lines({100, 1000, 10});
        lines.append(QStringLiteral("before"), plain);
        lines.append(pieces.first(), plain);
        for (const QString &piece : pieces.mid(1))
            lines.extendLast(piece);
        QCOMPARE(lines.text(1), kept);
        QCOMPARE(lines.isCut(1), cut);
        QCOMPARE(lines.shownText(1), cut ? kept + Scrollback::cutMarker() : kept);
        QCOMPARE(lines.text(0), QStringLiteral("before"));
        // The 6 is the length of "before". The marker belongs to the shown text only and does not
        // count towards the characters.
        QCOMPARE(lines.characters(), 6 + kept.size());
    }

    // Text blocks are never reallocated: a line that outgrows its block moves.
    void aGrowingLineMovesOutOfAFullBlock()
    {
        Scrollback lines;
        const QString line(9000, QLatin1Char('a'));
        // These lines take 126000 characters, so that the short line after them has too little
        // room left to grow by 9000. If the block size changes, check that these numbers still
        // force a move.
        for (int i = 0; i < 14; ++i)
            lines.append(line, plain);
        // Taken before the growth and compared after it: a view handed out earlier must stay valid
        // while another line moves.
        const QStringView earlier = lines.text(3);
        lines.append(QStringLiteral("grow"), plain);
        lines.extendLast(QString(9000, QLatin1Char('b')));
        // A second extension shows that the line can go on growing in its new place.
        lines.extendLast(QStringLiteral("c"));
        QCOMPARE(lines.text(14), QStringLiteral("grow") + QString(9000, QLatin1Char('b')) + QStringLiteral("c"));
        QCOMPARE(lines.text(13), line);
        QCOMPARE(earlier, line);
        // The next line must start behind the moved one; otherwise it would overwrite its end.
        lines.append(QStringLiteral("next"), plain);
        QCOMPARE(lines.text(15), QStringLiteral("next"));
        QCOMPARE(lines.text(14).size(), 9005);
    }

    void stylesCarryOverAndSurviveDroppedLines()
    {
        Scrollback lines({3, 1000, 100});
        lines.append(QStringLiteral("plain"), plain);
        // Red from column 2 on, and still red on the lines after it.
        lines.append(QStringLiteral("xxred"), QList<StyleSpan>{{0, plain}, {2, red}});
        lines.append(QStringLiteral("still red"), red);
        // Two spans start at column 0, so the red one covers no text and only the later one is
        // kept. This fourth line also exceeds the bound of 3 and pushes out "plain".
        lines.append(QStringLiteral("bold green"), QList<StyleSpan>{{0, red}, {0, boldGreen}});
        QCOMPARE(lines.dropped(), 1);
        QCOMPARE(lines.spans(0), (QList<StyleSpan>{{0, plain}, {2, red}}));
        QCOMPARE(lines.style(1), red);
        QCOMPARE(lines.spans(2), (QList<StyleSpan>{{0, boldGreen}}));
        // Now the line where red began is dropped, and the line after it must still know that it
        // is red.
        lines.append(QStringLiteral("more"), boldGreen);
        QCOMPARE(lines.style(0), red);
    }

    void skippedLinesDropEverythingBefore()
    {
        Scrollback lines({5, 1000, 100});
        lines.append(QStringLiteral("a"), red);
        lines.append(QStringLiteral("b"), red);
        // The bound would allow five lines, but a skip leaves just the one line after the last
        // break.
        lines.skipLines(7);
        // a, b, then seven breaks: nine lines, all but the last (empty) one dropped.
        QCOMPARE(lines.dropped(), 8);
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.text(0), QString());
        // Text continues on that empty line, which has taken over the red of the line before the
        // skip.
        lines.extendLast(QStringLiteral("c"));
        QCOMPARE(lines.text(0), QStringLiteral("c"));
        QCOMPARE(lines.style(0), red);
    }

    void clearStartsOver()
    {
        Scrollback lines({2, 1000, 100});
        // Three of the five lines are dropped here, so the zero expected after clear() shows that
        // the count really starts again.
        for (int i = 0; i < 5; ++i)
            lines.append(QStringLiteral("x"), plain);
        lines.clear();
        QVERIFY(lines.isEmpty());
        QCOMPARE(lines.dropped(), 0);
        QCOMPARE(lines.characters(), 0);
        lines.append(QStringLiteral("y"), red);
        QCOMPARE(texts(lines), QStringList{"y"});
    }
};

QTEST_APPLESS_MAIN(TstScrollback)
#include "tst_scrollback.moc"
