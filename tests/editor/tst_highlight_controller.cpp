/*
 * Drives a HighlightController directly, without a view, and checks the text, selection, undo
 * history, line table and find state it reports. Edits reach it in two ways: through its own
 * setters, or through a QTextCursor on its document, as typing would, after which text() and the
 * find marks must already reflect the change. Offsets count UTF-16 units of the original text,
 * carriage returns included, and ranges exclude their end. Signal spies count notifications, so a
 * setter that repeats the current state must stay silent where a test demands it.
 */
#include "features/editor/highlight_controller.h"

#include "core/document_text.h"

#include "sample_code.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Lets QtTest carry a list of ranges in a data column and fetch it again with QFETCH.
Q_DECLARE_METATYPE(QList<TextRange>)

namespace {

// Types text at an offset the way the editor's view does.
void typeAt(HighlightController &controller, int offset, const QString &text)
{
    // A separate cursor edits the document behind the controller's back, so the controller learns
    // of the change from the document alone.
    QTextCursor cursor(controller.document());
    cursor.setPosition(offset);
    cursor.insertText(text);
}

} // namespace

class TstHighlightController : public QObject
{
    Q_OBJECT

private slots:
    void textKeepsCarriageReturns();
    void textFollowsEachEdit_data();
    void textFollowsEachEdit();
    void caretPosition_data();
    void caretPosition();
    void setTextInvalidatesSelection();
    void setValueIsOneUndoStep();
    void setSelectionNotifiesOnlyOnChange();
    void findOccurrences_data();
    void findOccurrences();
    void findMarksFollowQueryAndText();
    void findMarksOfLinesEqualTheWholeSearch_data();
    void findMarksOfLinesEqualTheWholeSearch();
    void lines_data();
    void lines();
    void documentsKeepTheirSelection();
    void setFindMatchesNotifiesOnNewQueryOnly();
    void setCurrentMatchNotifiesOnChange();
    void clearFindNotifiesOnce();
};









void TstHighlightController::textKeepsCarriageReturns()
{
    HighlightController controller;
    // The string mixes characters that a plain QTextDocument round trip would lose: insertText()
    // splits blocks at a carriage return or paragraph separator, and toPlainText() turns a
    // no-break space into an ordinary one. Just the two line feeds may end a block, hence the
    // three blocks expected below.
    const QString text = QStringLiteral("a\r\nb\rc\n") + QChar(0x00A0) + QChar(QChar::ParagraphSeparator) + "'\r'";
    controller.setText(text);
    QCOMPARE(controller.text(), text);
    QCOMPARE(controller.document()->blockCount(), 3);
    // setValue() replaces the text by another route than setText(), so the carriage returns are
    // checked there as well.
    controller.setValue(text + "\r\n", 0, 0);
    QCOMPARE(controller.text(), text + "\r\n");
}

void TstHighlightController::textFollowsEachEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("removed");
    QTest::newRow("letter in a middle line") << linesOfCode(50) << 400 << "a" << 0;
    QTest::newRow("lines pasted") << linesOfCode(50) << 300 << "p\nq\r\nr\n" << 0;
    QTest::newRow("removal across lines") << linesOfCode(50) << 100 << "" << 90;
    QTest::newRow("selection replaced") << linesOfCode(50) << 250 << "x\ny" << 30;
    // The text is a, CR, LF, b, CR, c, LF and a paragraph separator. Offset 3 is the b, so
    // replacing one character puts a second carriage return directly before the existing one, and
    // neither may merge or become a line end.
    QTest::newRow("carriage returns kept") << QStringLiteral("a\r\nb\rc\n") + QChar(QChar::ParagraphSeparator)
                                           << 3 << "\r" << 1;
    QTest::newRow("at the very end") << linesOfCode(3) << int(linesOfCode(3).size()) << "\nz" << 0;
}

// text() follows every edit, undo and redo, and the last undo back to setText.
void TstHighlightController::textFollowsEachEdit()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, typed);
    QFETCH(int, removed);
    HighlightController controller;
    controller.setText(text);
    QCOMPARE(controller.text(), text);
    QTextCursor cursor(controller.document());
    // The anchor stays at offset while the caret moves on by removed, so insertText() replaces
    // that selection in one undo step. With removed at 0 nothing is selected and the text is
    // simply inserted.
    cursor.setPosition(offset);
    cursor.setPosition(offset + removed, QTextCursor::KeepAnchor);
    // Raw carriage returns would become block ends in the document, so the typed text is converted
    // first. The expected string below is built from the unconverted text.
    cursor.insertText(document_text::toDocument(typed));
    // A second edit at the front shifts all later offsets and forms an undo step of its own, which
    // is why two undos and two redos follow.
    typeAt(controller, 0, QStringLiteral("k"));
    const QString edited = QStringLiteral("k") + QString(text).replace(offset, removed, typed);
    QCOMPARE(controller.text(), edited);
    controller.document()->undo();
    QCOMPARE(controller.text(), QString(text).replace(offset, removed, typed));
    controller.document()->undo();
    QCOMPARE(controller.text(), text);
    controller.document()->redo();
    controller.document()->redo();
    QCOMPARE(controller.text(), edited);
    // The text the controller reports after all these steps must equal one read afresh from the
    // document, which would expose any drift between the two.
    QCOMPARE(controller.text(), document_text::fromDocument(*controller.document()));
}

void TstHighlightController::caretPosition_data()
{
    // Lines and columns count from 1, so a caret at the start of a line is in column 1.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("start") << "abc" << 0 << 1 << 1;
    QTest::newRow("after a line feed") << "ab\ncd" << 3 << 2 << 1;
    QTest::newRow("end of a line") << "ab\ncd\nef" << 5 << 2 << 3;
    // The consonant and its vowel sign are two UTF-16 units though they are drawn as one cluster.
    // Offset 2 is therefore column 3.
    QTest::newRow("letter with a vowel sign is two columns") << "कि" << 2 << 1 << 3;
    QTest::newRow("carriage return is a column") << "a\r\nb\rc" << 6 << 2 << 4;
    QTest::newRow("paragraph separator is a column") << QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + "b" << 3 << 1 << 4;
    QTest::newRow("offset past the end stops at the end") << "a\nb" << 99 << 2 << 2;
}

void TstHighlightController::caretPosition()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    HighlightController controller;
    controller.setText(text);
    QCOMPARE(controller.caretPosition(offset), (CaretPosition{line, column}));
}

void TstHighlightController::setTextInvalidatesSelection()
{
    HighlightController controller;
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    controller.setText(QStringLiteral("abc"));
    // Replacing the text and dropping the selection together count as one notification, not two.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!controller.hasValidSelection());
    QCOMPARE(controller.selectionBase(), -1);
    QCOMPARE(controller.selectionExtent(), -1);
    QCOMPARE(controller.selectionStart(), -1);
    QCOMPARE(controller.selectionEnd(), -1);

    // The selection is made backwards: the base stays 3 and the extent is 1, while start and end
    // are the two in ascending order.
    controller.setSelection(3, 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(controller.selectionStart(), 1);
    QCOMPARE(controller.selectionEnd(), 3);
    QCOMPARE(controller.selectionBase(), 3);

    controller.setText(QStringLiteral("xyz"));
    QVERIFY(!controller.hasValidSelection());
    // Setting a text starts a new history, so an undo cannot bring back the text that was there
    // before.
    QVERIFY(!controller.document()->isUndoAvailable());
}

void TstHighlightController::setValueIsOneUndoStep()
{
    HighlightController controller;
    // The history is empty after setText(), so whatever can be undone later comes from setValue()
    // alone.
    controller.setText(QStringLiteral("one\ntwo\nthree"));
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    // The new text differs in three places, yet must arrive as one change. The two indented lines
    // take 8 characters each with their line feeds, so the extent 16 is the start of the third
    // line.
    controller.setValue(QStringLiteral("    one\n    two\nthree!"), 0, 16);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.text(), QStringLiteral("    one\n    two\nthree!"));
    QCOMPARE(controller.selectionBase(), 0);
    QCOMPARE(controller.selectionExtent(), 16);

    controller.document()->undo();
    QCOMPARE(controller.text(), QStringLiteral("one\ntwo\nthree"));
    QVERIFY(!controller.document()->isUndoAvailable());
}

void TstHighlightController::setSelectionNotifiesOnlyOnChange()
{
    HighlightController controller;
    controller.setText(QStringLiteral("abc"));
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    controller.setSelection(1, 2);
    // Repeating the same selection must not notify again, so the count stays at 1.
    controller.setSelection(1, 2);
    QCOMPARE(changed.count(), 1);
    // Dropping the selection is a change too, and both ends at -1 make it invalid.
    controller.setSelection(-1, -1);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!controller.hasValidSelection());
}

void TstHighlightController::findOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<TextRange>>("expected");
    QTest::newRow("empty query") << "abc" << "" << QList<TextRange>();
    // The search resumes at the end of a match, not one character after its start, so the pair at
    // 1 to 3 is not reported.
    QTest::newRow("non-overlapping") << "aaaa" << "aa" << QList<TextRange>{{0, 2}, {2, 4}};
    QTest::newRow("case-sensitive") << "Foo foo" << "foo" << QList<TextRange>{{4, 7}};
    // The dot is matched literally; read as a pattern it would also find the range 4 to 7.
    QTest::newRow("no pattern characters") << "a.b axb" << "a.b" << QList<TextRange>{{0, 3}};
    QTest::newRow("not found") << "abc" << "d" << QList<TextRange>();
}

void TstHighlightController::findOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<TextRange>, expected);
    QCOMPARE(HighlightController::findOccurrences(text, query), expected);
}

void TstHighlightController::findMarksFollowQueryAndText()
{
    HighlightController controller;
    controller.setText(QStringLiteral("ab ab"));
    controller.setFindMatches(QStringLiteral("ab"), {{0, 2}, {3, 5}});
    QCOMPARE(controller.findMarks(0, 5), (QList<TextRange>{{0, 2}, {3, 5}}));
    // The text grows from 5 to 8 characters and the match list is not set again. The mark at 6 to
    // 8 must therefore come from searching the query in the current text, not from the list passed
    // in.
    typeAt(controller, 5, QStringLiteral(" ab"));
    QCOMPARE(controller.findMarks(0, 8), (QList<TextRange>{{0, 2}, {3, 5}, {6, 8}}));
    controller.setHighlightSyntax(false);
    QVERIFY(controller.findMarks(0, 8).isEmpty());
    // Highlighting goes back on before the query is cleared, so the empty result below can be put
    // down to clearFind() and not to the switch.
    controller.setHighlightSyntax(true);
    controller.clearFind();
    QVERIFY(controller.findMarks(0, 8).isEmpty());
}

// Searched on the lines of the range alone, the marks are the ones the
// whole-text search finds there, overlapping queries included.
void TstHighlightController::findMarksOfLinesEqualTheWholeSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::newRow("self-overlapping query") << "aaaaa\naaa\n\naaaa" << "aa";
    QTest::newRow("Devanagari") << "राख योग\nयोगयोग योग\nयो" << "योग";
    QTest::newRow("lone carriage return") << "a\rb\na\rb" << "a\r";
    QTest::newRow("query across a line end") << "ab\nab\nab" << "b\na";
}

void TstHighlightController::findMarksOfLinesEqualTheWholeSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    HighlightController controller;
    controller.setText(text);
    // The list is left empty on purpose, so the marks can come only from the query.
    controller.setFindMatches(query, {});
    const QList<TextRange> whole = HighlightController::findOccurrences(text, query);
    for (int line = 1; line <= controller.lineCount(); ++line) {
        const int start = controller.lineStart(line);
        // The end is the offset of the line's own line feed, one before the next line starts. The
        // last line has none and ends with the text.
        const int end = line < controller.lineCount() ? controller.lineStart(line + 1) - 1 : int(text.size());
        QList<TextRange> expected;
        for (const TextRange match : whole) {
            // A match belongs to a line if it reaches past the line's start and begins no later
            // than its line feed. The second bound includes the end, so a match starting on the
            // line feed itself counts.
            if (match.end > start && match.start <= end)
                expected.append(match);
        }
        QCOMPARE(controller.findMarks(start, end), expected);
    }
}

void TstHighlightController::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("empty text has one line") << "" << QList<int>{0};
    QTest::newRow("trailing line feed adds an empty last line") << "a\n" << QList<int>{0, 2};
    // The line feeds sit at 2, 6, 7 and 9, and each line starts one past them. The last start, 10,
    // equals the text length and belongs to an empty line.
    QTest::newRow("empty line in between") << "ab\ncde\n\nf\n" << QList<int>{0, 3, 7, 8, 10};
    QTest::newRow("carriage returns are no line ends") << "a\rb\nc" << QList<int>{0, 4};
}

void TstHighlightController::lines()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, starts);
    HighlightController controller;
    controller.setText(text);
    QCOMPARE(controller.lineCount(), starts.size());
    for (int line = 1; line <= starts.size(); ++line)
        QCOMPARE(controller.lineStart(line), starts.at(line - 1));
    // A line number beyond the last is held to the last line and does not fail.
    QCOMPARE(controller.lineStart(starts.size() + 5), starts.last());
}

// Each document keeps its own selection and undo history; the controller
// shows whichever it is given and tells its listeners.
void TstHighlightController::documentsKeepTheirSelection()
{
    HighlightController controller;
    QTextDocument first;
    QTextDocument second;
    // The documents are filled before the controller sees them, so both arrive without any stored
    // selection.
    QTextCursor(&first).insertText(QStringLiteral("first text"));
    QTextCursor(&second).insertText(QStringLiteral("second"));
    QSignalSpy shown(&controller, &HighlightController::documentChanged);
    QSignalSpy changed(&controller, &HighlightController::valueChanged);

    controller.setDocument(&first);
    QVERIFY(!controller.hasValidSelection());
    controller.setSelection(2, 5);
    controller.setDocument(&second);
    QCOMPARE(controller.text(), QStringLiteral("second"));
    QVERIFY(!controller.hasValidSelection());
    controller.setSelection(6, 6);
    // Going back to the first document must restore 2 and 5, unaffected by the caret set at 6 in
    // the second.
    controller.setDocument(&first);
    QCOMPARE(controller.selectionBase(), 2);
    QCOMPARE(controller.selectionExtent(), 5);
    QCOMPARE(shown.count(), 3);
    // Three document switches and two selection changes make at least five notifications. A lower
    // bound is used because a switch may notify more than once.
    QVERIFY(changed.count() >= 5);

    // With no document the text is empty. Both documents are declared after the controller and so
    // are destroyed before it, which is why it is detached first.
    controller.setDocument(nullptr);
    QCOMPARE(controller.text(), QString());
}

void TstHighlightController::setFindMatchesNotifiesOnNewQueryOnly()
{
    HighlightController controller;
    controller.setText(QStringLiteral("ab ab ab"));
    QSignalSpy find(&controller, &HighlightController::findChanged);
    // The first range of the list becomes the current match, here 0 to 2.
    controller.setFindMatches(QStringLiteral("ab"), {{0, 2}, {3, 5}, {6, 8}});
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.findQuery(), QStringLiteral("ab"));
    QCOMPARE(controller.currentMatchStart(), 0);
    QCOMPARE(controller.currentMatchEnd(), 2);

    // Same query, other list: the current match moves to its first range silently.
    controller.setFindMatches(QStringLiteral("ab"), {{3, 5}, {6, 8}});
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.currentMatchStart(), 3);
    QCOMPARE(controller.currentMatchEnd(), 5);

    // With a new query and no ranges, listeners are told and the current match falls back to -1 at
    // both ends.
    controller.setFindMatches(QStringLiteral("zz"), {});
    QCOMPARE(find.count(), 2);
    QCOMPARE(controller.currentMatchStart(), -1);
    QCOMPARE(controller.currentMatchEnd(), -1);
}

void TstHighlightController::setCurrentMatchNotifiesOnChange()
{
    HighlightController controller;
    QSignalSpy find(&controller, &HighlightController::findChanged);
    // The controller has neither text nor query here, so a current match is taken as given,
    // without being checked against either.
    controller.setCurrentMatch(3, 5);
    controller.setCurrentMatch(3, 5);
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.currentMatchStart(), 3);
}

void TstHighlightController::clearFindNotifiesOnce()
{
    HighlightController controller;
    controller.setFindMatches(QStringLiteral("a"), {{0, 1}});
    // The spy is created after the query is set, so the count covers the two clears alone, and the
    // second finds nothing left to clear.
    QSignalSpy find(&controller, &HighlightController::findChanged);
    controller.clearFind();
    controller.clearFind();
    QCOMPARE(find.count(), 1);
    QVERIFY(controller.findQuery().isEmpty());
    QCOMPARE(controller.currentMatchStart(), -1);
    QCOMPARE(controller.currentMatchEnd(), -1);
}

QTEST_MAIN(TstHighlightController)
#include "tst_highlight_controller.moc"
