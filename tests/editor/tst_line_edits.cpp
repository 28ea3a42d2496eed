/*
 * Checks string functions that back editor commands: toggling line comments, counting and locating
 * lines, and reading a typed line number. They take a text with offsets and return a new value, so
 * the tests need no document or window. A toggle also returns the bounds of the changed block,
 * which the round-trip test feeds straight into a second toggle to get the original text back.
 */
#include "features/editor/text_edits.h"

#include <QTest>

class TstLineEdits : public QObject
{
    Q_OBJECT

private slots:
    void toggleLineComment_data();
    void toggleLineComment();
    void toggleLineCommentRoundTrip_data();
    void toggleLineCommentRoundTrip();
    void toggleLineCommentDoesNothingWithoutTextOrSelection();
    void lineCount_data();
    void lineCount();
    void lineStartOffset();
    void parseLineNumber_data();
    void parseLineNumber();
};

void TstLineEdits::toggleLineComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    // The block bounds are offsets into the new text, from the start of the first touched line to
    // the end of the last, without its line feed.
    QTest::addColumn<int>("blockStart");
    QTest::addColumn<int>("blockEnd");

    QTest::newRow("caret at offset 0 comments the first line")
        << "alpha\nbeta" << 0 << 0 << "# alpha\nbeta" << 0 << 7;
    QTest::newRow("caret in a later line comments only that line")
        << "alpha\nbeta\ngamma" << 8 << 8 << "alpha\n# beta\ngamma" << 6 << 12;
    QTest::newRow("blank middle line stays empty")
        << "a\n\nb" << 0 << 4 << "# a\n\n# b" << 0 << 8;
    QTest::newRow("commented block with blank middle line is uncommented")
        << "# a\n\n# b" << 0 << 8 << "a\n\nb" << 0 << 4;
    // The caret is in the indentation, before the #, and the line still counts as commented. The
    // indentation goes along with the mark, leaving four characters.
    QTest::newRow("indented hand-made comment loses its indentation")
        << "    # word" << 2 << 2 << "word" << 0 << 4;
    QTest::newRow("a lone # becomes empty")
        << "#" << 0 << 1 << "" << 0 << 0;
    // One uncommented line is enough to make the whole block be commented, so the first line gets
    // a second mark. Toggling again then restores the mixture. The length grows from 11 to 11 + 2
    // * 2 = 15.
    QTest::newRow("mixed block is commented as a whole")
        << "# done\ntodo" << 0 << 11 << "# # done\n# todo" << 0 << 15;
    QTest::newRow("comment goes in front of the indentation")
        << "    x = 1" << 4 << 4 << "#     x = 1" << 0 << 11;
    QTest::newRow("selection ending right after a line feed takes the next line")
        << "a\nb\nc" << 0 << 2 << "# a\n# b\nc" << 0 << 7;
    // A blank line gets no mark and has none to lose, so the text is unchanged. The block still
    // widens to the full line, 2 to 4.
    QTest::newRow("only blank lines count as commented and stay as they are")
        << "x\n  \ny" << 2 << 3 << "x\n  \ny" << 2 << 4;
    // Of the three spaces one goes with the #, since commenting adds exactly one; the other two
    // belong to the line.
    QTest::newRow("uncommenting removes at most one space after the #")
        << "#   spaced" << 0 << 0 << "  spaced" << 0 << 8;
    QTest::newRow("uncommenting keeps the rest of the line when no space follows")
        << "#tight" << 0 << 0 << "tight" << 0 << 5;
    QTest::newRow("Devanagari lines")
        << "मान क = १\nछाप(क)" << 0 << 12 << "# मान क = १\n# छाप(क)" << 0 << 20;
}

void TstLineEdits::toggleLineComment()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    QFETCH(int, blockStart);
    QFETCH(int, blockEnd);

    const auto result = text_edits::toggleLineComment(text, start, end);
    // The result may be absent, so this check has to come before it is read.
    QVERIFY(result);
    QCOMPARE(result->text, expected);
    QCOMPARE(result->blockStart, blockStart);
    QCOMPARE(result->blockEnd, blockEnd);
}

void TstLineEdits::toggleLineCommentRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain lines") << "a\nb\nc";
    // Indentation survives because the mark goes in front of it, and the blank line survives
    // because both passes skip it.
    QTest::newRow("indented lines with a blank one") << "if x\n    y\n\n\tz";
    QTest::newRow("trailing line feed") << "one\ntwo\n";
    // The carriage return stays at the end of its line as ordinary text and must still be there
    // after both passes.
    QTest::newRow("Windows line endings") << "one\r\ntwo\r\n";
}

void TstLineEdits::toggleLineCommentRoundTrip()
{
    QFETCH(QString, text);
    const auto once = text_edits::toggleLineComment(text, 0, static_cast<int>(text.size()));
    QVERIFY(once);
    // Without this check a toggle that did nothing at all would pass the round trip.
    QVERIFY(once->text != text);
    // The second call must use the bounds from the first: the text has grown, so the old length
    // would no longer reach its end.
    const auto twice = text_edits::toggleLineComment(once->text, once->blockStart, once->blockEnd);
    QVERIFY(twice);
    QCOMPARE(twice->text, text);
}

void TstLineEdits::toggleLineCommentDoesNothingWithoutTextOrSelection()
{
    // An empty text and an invalid selection of -1 both give no result, which differs from a
    // result with unchanged text.
    QVERIFY(!text_edits::toggleLineComment(QString(), 0, 0));
    QVERIFY(!text_edits::toggleLineComment(QStringLiteral("a"), -1, -1));
}

void TstLineEdits::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty text has one line") << "" << 1;
    QTest::newRow("no line feed") << "abc" << 1;
    QTest::newRow("trailing line feed adds an empty last line") << "a\n" << 2;
    QTest::newRow("three lines") << "a\nb\nc" << 3;
}

void TstLineEdits::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(text_edits::lineCount(text), count);
}

void TstLineEdits::lineStartOffset()
{
    // Lines count from 1. The third is empty and takes up just its line feed at 7, so the fourth
    // starts at 8; the fifth is the empty one after the last line feed and starts at the text
    // length, 10.
    const QString text = QStringLiteral("ab\ncde\n\nf\n");
    QCOMPARE(text_edits::lineStartOffset(text, 1), 0);
    QCOMPARE(text_edits::lineStartOffset(text, 2), 3);
    QCOMPARE(text_edits::lineStartOffset(text, 3), 7);
    QCOMPARE(text_edits::lineStartOffset(text, 4), 8);
    QCOMPARE(text_edits::lineStartOffset(text, 5), 10);
}

void TstLineEdits::parseLineNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("digits") << "12" << std::optional<int>(12);
    QTest::newRow("surrounding whitespace") << "  7 \t" << std::optional<int>(7);
    // Zero and negative numbers are parsed and returned as they are, so a caller has to do its own
    // range check against the lines of the text.
    QTest::newRow("zero") << "0" << std::optional<int>(0);
    QTest::newRow("negative") << "-3" << std::optional<int>(-3);
    QTest::newRow("empty") << "" << std::optional<int>();
    QTest::newRow("letters") << "abc" << std::optional<int>();
    QTest::newRow("digits then letters") << "12a" << std::optional<int>();
    QTest::newRow("Devanagari digits") << "१२" << std::optional<int>(12);
    QTest::newRow("Devanagari zero to nine") << "९०८७" << std::optional<int>(9087);
    // Both kinds of digits may be mixed in one number, each counting by its value: 1 and then 2
    // give 12.
    QTest::newRow("mixed digits") << "1२" << std::optional<int>(12);
    QTest::newRow("Devanagari digits in whitespace") << " ३ " << std::optional<int>(3);
    QTest::newRow("Devanagari digit then letter") << "१क" << std::optional<int>();
    QTest::newRow("Devanagari letters") << "क" << std::optional<int>();
    // Twenty digits do not fit into an int, and the result is then absent, not cut down or
    // wrapped.
    QTest::newRow("too large") << "99999999999999999999" << std::optional<int>();
}

void TstLineEdits::parseLineNumber()
{
    QFETCH(QString, input);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(text_edits::parseLineNumber(input), expected);
}

// The functions under test need no application object or event loop, so this main function creates
// none.
QTEST_APPLESS_MAIN(TstLineEdits)
#include "tst_line_edits.moc"
