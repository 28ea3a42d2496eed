/*
 * Tests how the partner of the bracket at the caret is found, first on bare documents and then
 * through the marks in the editor. The table rows write the caret as '|' inside the text;
 * textAndCaret takes it out and gives the offset handed to matchBracket. The editor test reads the
 * marks back from the extra selections and tells them from other marks by their background colour.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/editor/bracket_matcher.h"
#include "features/editor/code_editor.h"
#include "features/editor/highlight_controller.h"

#include <QTest>
#include <QTextDocument>

// Readable QCOMPARE output (found by ADL).
inline char *toString(const std::optional<BracketPair> &pair)
{
    // QTest frees the returned string with delete[], so the fixed "none" has to be a qstrdup copy
    // as well.
    return pair ? qstrdup(QByteArray::number(pair->open) + "-" + QByteArray::number(pair->close)) : qstrdup("none");
}

namespace {

// The text without its '|', and the caret where the '|' was.
std::pair<QString, int> textAndCaret(QString marked)
{
    // The text must hold a '|'. Its offset is taken before the removal, so "(a|)" gives "(a)" and
    // caret 2.
    const int caret = int(marked.indexOf(u'|'));
    marked.remove(caret, 1);
    return {marked, caret};
}

QList<TextRange> bracketMarks(const CodeEditor &editor)
{
    QList<TextRange> marks;
    for (const QTextEdit::ExtraSelection &selection : editor.extraSelections()) {
        if (selection.format.background().color() == QColor::fromRgba(CodeEditor::bracketMatchBackground))
            marks.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
    }
    return marks;
}

} // namespace

class TstBracketMatch : public QObject
{
    Q_OBJECT

private slots:
    void matchBracket_data();
    void matchBracket();
    void editorMarksThePairInTarvikFilesOnly();
};

void TstBracketMatch::matchBracket_data()
{
    QTest::addColumn<QString>("marked");  // '|' is the caret
    QTest::addColumn<int>("open");        // -1: nothing marked
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("limit");

    const int all = bracket_matcher::defaultLimit;
    QTest::newRow("caret after the closing bracket") << "f(x)|" << 1 << 3 << all;
    QTest::newRow("caret before the opening bracket") << "|(a)" << 0 << 2 << all;
    QTest::newRow("caret after the opening bracket") << "(|a)" << 0 << 2 << all;
    QTest::newRow("caret before the closing bracket") << "(a|)" << 0 << 2 << all;
    QTest::newRow("nested, outer pair") << "|(a[b{c}d]e)" << 0 << 10 << all;
    QTest::newRow("nested, middle pair") << "(a[|b{c}d]e)" << 2 << 8 << all;
    QTest::newRow("nested, inner pair from its end") << "(a[b{c}|d]e)" << 4 << 6 << all;
    QTest::newRow("same kind nested") << "((()))|" << 0 << 5 << all;
    // Both neighbours of the caret are brackets here, and the one before it is preferred. The one
    // after it is used when the first has no partner, as in "a)|(b)" below.
    QTest::newRow("bracket before the caret wins") << "(a)|[b]" << 0 << 2 << all;
    QTest::newRow("across lines") << "{\n  (x)\n}|" << 0 << 8 << all;
    QTest::newRow("no bracket next to the caret") << "(a|b)" << -1 << -1 << all;
    QTest::newRow("unmatched opening bracket") << "(|a" << -1 << -1 << all;
    QTest::newRow("unmatched closing bracket") << "a)|" << -1 << -1 << all;
    QTest::newRow("partner of the wrong kind") << "(a]|" << -1 << -1 << all;
    QTest::newRow("unmatched before, matched after") << "a)|(b)" << 2 << 4 << all;
    QTest::newRow("bracket in a string skipped") << "f(\"(\", x)|" << 1 << 8 << all;
    QTest::newRow("bracket in a single-quoted string skipped") << "|(')' )" << 0 << 5 << all;
    QTest::newRow("caret at a bracket in a string") << "\"(|)\"" << -1 << -1 << all;
    QTest::newRow("bracket in a line comment skipped") << "(\n# )\n)|" << 0 << 6 << all;
    QTest::newRow("caret at a bracket in a comment") << "# (|)" << -1 << -1 << all;
    // The brackets at 5 and 8 lie in the comment, which runs over the line break up to "*#"; the
    // partner is the one at 13.
    QTest::newRow("bracket in a block comment over lines skipped") << "|[ #* ]\n ] *# ]" << 0 << 13 << all;
    QTest::newRow("string over lines") << "|{ \"}\n}\" }" << 0 << 8 << all;
    QTest::newRow("caret in a string opened lines above") << "\"a\n(|)\"" << -1 << -1 << all;
    // Offsets count UTF-16 units, so vowel signs and the virama count too: लेख takes 0 to 2, the
    // bracket is at 3 and its partner at 12.
    QTest::newRow("Devanagari between") << "लेख(|\"नमस्ते\")" << 3 << 12 << all;
    // The partner is at 201, past the limit of 100, so no pair is reported; in the next row it is
    // at 51.
    QTest::newRow("partner beyond the limit") << "(|" + QString(200, u'\n') + ")" << -1 << -1 << 100;
    QTest::newRow("partner within the limit") << "(|" + QString(50, u'\n') + ")" << 0 << 51 << 100;
}

void TstBracketMatch::matchBracket()
{
    QFETCH(QString, marked);
    QFETCH(int, open);
    QFETCH(int, close);
    QFETCH(int, limit);
    const auto [text, caret] = textAndCaret(marked);
    QTextDocument document;
    document.setPlainText(text);

    const std::optional<BracketPair> pair = bracket_matcher::matchBracket(document, caret, limit);

    QCOMPARE(pair, open < 0 ? std::nullopt : std::optional<BracketPair>(BracketPair{open, close}));
}

void TstBracketMatch::editorMarksThePairInTarvikFilesOnly()
{
    ZoomController zoom;
    Theme theme{zoom};
    HighlightController controller;
    CodeEditor editor(controller, theme);
    controller.setText(QStringLiteral("लेख(\"(\" + [1, 2])\n# )"));

    controller.setSelection(10, 10);
    QCOMPARE(bracketMarks(editor), (QList<TextRange>{{10, 11}, {15, 16}}));
    // The caret is now after the ")" at 16. Its partner is the "(" at 3, since the one at 5 is
    // inside the string.
    controller.setSelection(17, 17);
    QCOMPARE(bracketMarks(editor), (QList<TextRange>{{3, 4}, {16, 17}}));
    QCOMPARE(editor.textCursor().position(), 17);

    // Typing moves the marks along; find marks stay with them.
    controller.setFindMatches(QStringLiteral("1"), HighlightController::findOccurrences(controller.text(), "1"));
    // With the caret after "[", typing x moves it to 12, between x and 1, where no bracket is next
    // to it. Backspace brings it back to 11 and the marks return.
    controller.setSelection(11, 11);
    QTest::keyClicks(&editor, "x");
    QCOMPARE(bracketMarks(editor), QList<TextRange>());
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QCOMPARE(bracketMarks(editor), (QList<TextRange>{{10, 11}, {15, 16}}));
    // Two bracket marks and one find mark, for the single "1" in the text.
    QCOMPARE(editor.extraSelections().size(), 3);

    // The same caret offset had a marked pair above, so the empty list comes from turning the
    // highlighting off.
    controller.setHighlightSyntax(false);
    controller.setSelection(17, 17);
    QCOMPARE(bracketMarks(editor), QList<TextRange>());
}

QTEST_MAIN(TstBracketMatch)
#include "tst_bracket_match.moc"
