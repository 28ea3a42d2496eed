/*
 * Checks the functions that work out soft-tab edits, apply lists of edits and turn a line and
 * column into an offset. They take and return plain values, so no editor is involved. Soft-tab
 * cases write the selection into the text with markers; parse strips these, and the result's edits
 * are applied and compared together with the new selection.
 */
#include "features/editor/text_edits.h"

#include <QTest>

namespace {

// A text with its selection written in: "|" a collapsed caret, "[" and "]"
// the selection's start (base) and end (extent).
struct Marked
{
    // The text without its markers; base and extent are offsets into it.
    QString text;
    int base = -1;
    int extent = -1;
};

Marked parse(QString marked)
{
    Marked result;
    if (const qsizetype caret = marked.indexOf(u'|'); caret >= 0) {
        marked.remove(caret, 1);
        result.base = result.extent = int(caret);
    } else {
        // Without a caret both brackets must be present. "[" is taken out before "]" is looked up,
        // so both offsets count in the bare text: "[ab\ncd]" gives 0 and 5.
        const qsizetype start = marked.indexOf(u'[');
        marked.remove(start, 1);
        const qsizetype end = marked.indexOf(u']');
        marked.remove(end, 1);
        result.base = int(start);
        result.extent = int(end);
    }
    result.text = marked;
    return result;
}

} // namespace

class TstTextEdits : public QObject
{
    Q_OBJECT

private slots:
    void softTabs_data();
    void softTabs();
    void invalidSelectionChangesNothing();
    void applyTextEditsInAnyOrder();
    void offsetOf_data();
    void offsetOf();
};

void TstTextEdits::softTabs_data()
{
    QTest::addColumn<bool>("dedent");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after"); // empty: nothing happens

    QTest::newRow("indent at column 0") << false << "|abc" << "    |abc";
    // A caret is moved to the next multiple of four columns: from column 1 that takes three
    // spaces, from 4 four, from 6 two.
    QTest::newRow("indent at column 1") << false << "a|bc" << "a   |bc";
    QTest::newRow("indent at column 4") << false << "abcd|e" << "abcd    |e";
    QTest::newRow("indent at column 6") << false << "abcdef|g" << "abcdef  |g";
    QTest::newRow("indent counts from the line start") << false << "xyz\na|b" << "xyz\na   |b";
    // With a selection, whole lines get four spaces wherever it begins. Its start goes to the line
    // start, while its end stays beside the same character.
    QTest::newRow("indent lines 2 to 4") << false << "l1\nli[ne2\nline3\nli]ne4\nl5"
                                         << "l1\n[    line2\n    line3\n    li]ne4\nl5";
    // A line that the selection merely touches at column 0 is left alone; the end still moves from
    // 6 to 14 with the eight spaces added above.
    QTest::newRow("indent selection ending at a line start") << false << "[ab\ncd\n]ef" << "[    ab\n    cd\n]ef";
    QTest::newRow("indent empty lines too") << false << "[a\n\nb]" << "[    a\n    \n    b]";
    // For a caret only the indentation to its left is taken, here two of the four spaces.
    QTest::newRow("dedent caret after two of four spaces") << true << "  |  x" << "|  x";
    QTest::newRow("dedent caret at column 0") << true << "|    x" << "";
    // A tab counts as one character among the four that may go.
    QTest::newRow("dedent tab and three spaces") << true << "\t   |x" << "|x";
    QTest::newRow("dedent six spaces") << true << "      |x" << "  |x";
    QTest::newRow("dedent line without indentation") << true << "ab|c" << "";
    // With a selection the spaces right of its start go as well, and the start stops at column 0.
    QTest::newRow("dedent selection start inside leading spaces") << true << "  [  a\n    b]" << "[a\nb]";
    QTest::newRow("dedent at most four per line") << true << "[      a\n  b]" << "[  a\nb]";
    QTest::newRow("dedent selection ending at a line start") << true << "[    a\n]    b" << "[a\n]    b";
    // The end lay two columns into spaces that vanish, so it is held at the start of its line.
    QTest::newRow("dedent selection end inside leading spaces") << true << "[    a\n  ]  b" << "[a\n]b";
    // Unlike a caret on such a line, a selection still yields a result, with text and selection
    // unchanged.
    QTest::newRow("dedent unindented lines keeps the value") << true << "[ab\ncd]" << "[ab\ncd]";
    QTest::newRow("dedent only an empty line before the end") << true << "a\n[\n]b" << "";
}

void TstTextEdits::softTabs()
{
    QFETCH(bool, dedent);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const Marked input = parse(before);
    const int start = std::min(input.base, input.extent);
    const int end = std::max(input.base, input.extent);
    const auto result =
        dedent ? text_edits::dedentEdit(input.text, start, end) : text_edits::indentEdit(input.text, start, end);
    if (after.isEmpty()) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    const Marked expected = parse(after);
    // The edits' offsets refer to the text before, base and extent to the text after.
    QCOMPARE(text_edits::applyTextEdits(input.text, result->edits), expected.text);
    QCOMPARE(result->base, expected.base);
    QCOMPARE(result->extent, expected.extent);
}

void TstTextEdits::invalidSelectionChangesNothing()
{
    QVERIFY(!text_edits::indentEdit(QStringLiteral("abc"), -1, -1));
    // The text has spaces to take, so the refusal comes from the selection.
    QVERIFY(!text_edits::dedentEdit(QStringLiteral("    abc"), -1, -1));
}

void TstTextEdits::applyTextEditsInAnyOrder()
{
    // An edit is start, length and replacement, counted in the original text: "a" becomes "A",
    // "cd" goes, and "!" lands before "e", whatever the order in the list.
    const QList<text_edits::TextEdit> edits = {{0, 1, QStringLiteral("A")}, {4, 0, QStringLiteral("!")},
                                               {2, 2, QString()}};
    QCOMPARE(text_edits::applyTextEdits(QStringLiteral("abcdef"), edits), QStringLiteral("Ab!ef"));
}

void TstTextEdits::offsetOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("offset");
    const QString text = QStringLiteral("ab\nनमस्ते x\nend");
    QTest::newRow("first line, first column") << text << 1 << 1 << 0;
    // The line starts at offset 3 and नमस्ते is six code units long, so column 7 is 3 + 6 = 9.
    QTest::newRow("second line, Devanagari code units") << text << 2 << 7 << 9;
    QTest::newRow("column past the line end stops at it") << text << 1 << 40 << 2;
    // The last line starts at 12, and column 2 adds one.
    QTest::newRow("line past the end goes to the last line") << text << 9 << 2 << 13;
    QTest::newRow("line 0 is the first") << text << 0 << 2 << 1;
    QTest::newRow("surrogate pair counts two") << QStringLiteral("\U0001F600x") << 1 << 3 << 2;
    QTest::newRow("empty text") << QString() << 3 << 3 << 0;
}

void TstTextEdits::offsetOf()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, offset);
    QCOMPARE(text_edits::offsetOf(text, line, column), offset);
}

QTEST_APPLESS_MAIN(TstTextEdits)
#include "tst_text_edits.moc"
