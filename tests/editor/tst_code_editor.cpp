#include "features/editor/code_editor.h"
#include "features/editor/document_highlighter.h"
#include "features/editor/editor_document.h"
#include "features/editor/highlight_controller.h"
#include "features/editor/line_marks.h"

#include "core/assets.h"
#include "core/theme.h"
#include "core/zoom_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

namespace {

// An editor on its controller inside a shown window.
struct Fixture
{
    // Declaration order matters: theme is built from zoom, and because members are destroyed in
    // reverse, window deletes its child editor while the controller and theme it was built on
    // still exist.
    ZoomController zoom;
    Theme theme{zoom};
    HighlightController controller;
    QWidget window;
    CodeEditor *editor = nullptr;

    explicit Fixture(const QString &text = QString())
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new CodeEditor(controller, theme, &window);
        layout->addWidget(editor);
        // Goes in through the controller once the editor is attached, and leaves the caret
        // unplaced: hasValidSelection is false until a test sets a selection or types.
        controller.setText(text);
        window.resize(640, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }
};

// Line n reads "line n = n", so a line's text still tells its first number after edits. Joining
// leaves no line feed at the end, which would add an empty row.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1 = %1").arg(i);
    return lines.join(u'\n');
}

QList<int> rowNumbers(const CodeEditor &editor)
{
    QList<int> numbers;
    for (const CodeEditor::GutterRow &row : editor.visibleGutterRows())
        numbers << row.number;
    return numbers;
}

QRgb background(const QTextEdit::ExtraSelection &selection)
{
    return selection.format.background().color().rgba();
}

} // namespace

class TstCodeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabKeys_data();
    void tabKeys();
    void tabWithoutPlacedCaretDoesNothing();
    void tabWithModifiersReachesShortcuts();
    void enterInsertsBareLineFeed();
    void selectionFollowsBothWays();
    void typingReachesController();
    void typingBeforeCaretIsPlacedPlacesIt();
    void newTextStartsAtTheTop();
    void findMarks();
    void findMarkAcrossTokens();
    void noFindMarksWithoutSyntax();
    void onlyVisibleFindMarksInLargeText();
    void onlyVisibleFindMarksInALongLine();
    void linesAreLaidOutOnlyOnScreen();
    void gutterOfEmptyText();
    void gutterOfTrailingLineFeed();
    void gutterStaysAlignedFarDown();
    void zoomDoublesGeometry();
    void gutterWidensForSevenDigits();
    void revealOffsetScrollsLineNearTop();
    void revealOffsetAtStartScrollsToOrigin();
    void ctrlWheelIsLeftToTheApplication();
    void copyKeepsCarriageReturns();
    void controllerGoingFirstLeavesEditorUsable();
    void editorNeverShownKeepsTheSidewaysPlace();
    void gutterClickTogglesBreakpoint();
    void breakpointsStayWhenLinesAreTypedAbove();
    void stoppedLineHasArrowAndHighlight();
    void noteIsDrawnAfterItsLine();
};

void TstCodeEditor::initTestCase()
{
    QVERIFY(assets::registerFonts());
}

void TstCodeEditor::tabKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("extent");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedBase");
    QTest::addColumn<int>("expectedExtent");

    // Tab fills up to the next multiple of four columns: from column 1 it adds three spaces and
    // the caret lands at 4.
    QTest::newRow("tab at column 1") << "ab" << 1 << 1 << false << "a   b" << 4 << 4;
    // The selection starts inside line2 and ends at the end of line4. Each touched line gets four
    // spaces and the selection grows to whole lines: 3 is the start of line2, and the old end at
    // 20 moves to 32 with the 12 added characters.
    QTest::newRow("tab over lines 2 to 4") << "l1\nline2\nline3\nline4\nl5" << 5 << 20 << false
                                           << "l1\n    line2\n    line3\n    line4\nl5" << 3 << 32;
    // Base 3 and extent 0 select backwards; the result runs forwards, from 0 to 11.
    QTest::newRow("backward selection") << "a\nb" << 3 << 0 << false << "    a\n    b" << 0 << 11;
    // One press takes off the tab and the three spaces after it, the whole indent here. In the
    // next row the line indented by six spaces loses four and keeps two.
    QTest::newRow("shift+tab tab and spaces") << "\t   x" << 4 << 4 << true << "x" << 0 << 0;
    QTest::newRow("shift+tab over lines") << "    a\n      b" << 4 << 13 << true << "a\n  b" << 0 << 5;
}

void TstCodeEditor::tabKeys()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(int, extent);
    QFETCH(bool, shift);
    QFETCH(QString, expected);
    QFETCH(int, expectedBase);
    QFETCH(int, expectedExtent);

    Fixture f(text);
    f.controller.setSelection(base, extent);
    // Qt reports Shift+Tab as Key_Backtab, so that is the key sent here.
    if (shift)
        QTest::keyClick(f.editor, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(f.editor, Qt::Key_Tab);
    QCOMPARE(f.controller.text(), expected);
    QCOMPARE(f.controller.selectionBase(), expectedBase);
    QCOMPARE(f.controller.selectionExtent(), expectedExtent);
    QCOMPARE(f.editor->textCursor().anchor(), expectedBase);
    QCOMPARE(f.editor->textCursor().position(), expectedExtent);
    QVERIFY(f.editor->hasFocus());

    // One undo has to restore the text on all changed lines, and nothing may be left to undo after
    // it: the edit is a single step, and loading the text is not a step at all.
    f.editor->undo();
    QCOMPARE(f.controller.text(), text);
    QVERIFY(!f.editor->document()->isUndoAvailable());
}

void TstCodeEditor::tabWithoutPlacedCaretDoesNothing()
{
    Fixture f(QStringLiteral("abc"));
    QVERIFY(!f.controller.hasValidSelection());
    QTest::keyClick(f.editor, Qt::Key_Tab);
    QCOMPARE(f.controller.text(), QStringLiteral("abc"));
    QVERIFY(f.editor->hasFocus());
}

void TstCodeEditor::tabWithModifiersReachesShortcuts()
{
    Fixture f(QStringLiteral("abc"));
    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), &f.window);
    // The shortcut belongs to the window while the focus is in the editor, so its context has to
    // include child widgets.
    nextTab->setContext(Qt::WidgetWithChildrenShortcut);
    QSignalSpy activated(nextTab, &QShortcut::activated);
    f.controller.setSelection(1, 1);

    QTest::keyClick(f.editor, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(activated.count(), 1);
    QTest::keyClick(f.editor, Qt::Key_Tab, Qt::AltModifier);
    QTest::keyClick(f.editor, Qt::Key_Tab, Qt::MetaModifier);
    QCOMPARE(f.controller.text(), QStringLiteral("abc"));
}

void TstCodeEditor::enterInsertsBareLineFeed()
{
    Fixture f(QStringLiteral("    ab"));
    f.controller.setSelection(6, 6);
    QTest::keyClick(f.editor, Qt::Key_Return);
    // Qt's text widgets normally insert a line separator, U+2028, on Shift+Return; here it must
    // give the same line feed as Return. The leading spaces are not copied to the new lines: 6
    // characters plus two line feeds put the caret at 8.
    QTest::keyClick(f.editor, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(f.controller.text(), QStringLiteral("    ab\n\n"));
    QCOMPARE(f.controller.selectionExtent(), 8);
}

void TstCodeEditor::selectionFollowsBothWays()
{
    Fixture f(QStringLiteral("hello world"));
    // Base 6 and extent 2 make a backward selection, which has to keep its direction in the
    // editor, with the anchor at 6.
    f.controller.setSelection(6, 2);
    QCOMPARE(f.editor->textCursor().anchor(), 6);
    QCOMPARE(f.editor->textCursor().position(), 2);

    QSignalSpy changed(&f.controller, &HighlightController::valueChanged);
    QTextCursor cursor = f.editor->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    f.editor->setTextCursor(cursor);
    QCOMPARE(f.controller.selectionBase(), 1);
    QCOMPARE(f.controller.selectionExtent(), 4);
    QVERIFY(changed.count() >= 1);
}

void TstCodeEditor::typingReachesController()
{
    Fixture f(QStringLiteral("ab"));
    f.controller.setSelection(2, 2);
    QSignalSpy changed(&f.controller, &HighlightController::valueChanged);
    QTest::keyClicks(f.editor, QStringLiteral("cd"));
    QCOMPARE(f.controller.text(), QStringLiteral("abcd"));
    QCOMPARE(f.controller.selectionExtent(), 4);
    QVERIFY(changed.count() >= 2);
}

void TstCodeEditor::typingBeforeCaretIsPlacedPlacesIt()
{
    Fixture f(QStringLiteral("abc"));
    QVERIFY(!f.controller.hasValidSelection());
    // With no caret placed, typing goes in at offset 0 and places the caret, so both letters land
    // in order before "abc".
    QTest::keyClicks(f.editor, QStringLiteral("xy"));
    QCOMPARE(f.controller.text(), QStringLiteral("xyabc"));
    QCOMPARE(f.controller.selectionBase(), 2);
    QCOMPARE(f.controller.selectionExtent(), 2);
    QCOMPARE(f.editor->textCursor().position(), 2);
}

void TstCodeEditor::newTextStartsAtTheTop()
{
    Fixture f(numberedLines(500));
    f.controller.setSelection(f.controller.text().size(), f.controller.text().size());
    QVERIFY(f.editor->verticalScrollBar()->value() > 0);

    // 400 lines still overflow the window, so a scroll value of 0 means that the view was reset,
    // not that there was nothing to scroll.
    f.controller.setText(numberedLines(400));
    QVERIFY(!f.controller.hasValidSelection());
    QCOMPARE(f.editor->textCursor().position(), 0);
    QCOMPARE(f.editor->verticalScrollBar()->value(), 0);
    QCOMPARE(rowNumbers(*f.editor).first(), 1);
}

void TstCodeEditor::findMarks()
{
    Fixture f(QStringLiteral("ab x ab y ab"));
    QList<TextRange> matches = HighlightController::findOccurrences(f.controller.text(), QStringLiteral("ab"));
    f.controller.setFindMatches(QStringLiteral("ab"), matches);
    f.controller.setCurrentMatch(5, 7);
    const auto selections = f.editor->extraSelections();
    QCOMPARE(selections.size(), 3);
    QCOMPARE(selections[0].cursor.selectionStart(), 0);
    QCOMPARE(selections[0].cursor.selectionEnd(), 2);
    QCOMPARE(background(selections[0]), HighlightController::otherMatchBackground);
    QCOMPARE(background(selections[1]), HighlightController::currentMatchBackground);
    QCOMPARE(background(selections[2]), HighlightController::otherMatchBackground);

    f.controller.clearFind();
    QVERIFY(f.editor->extraSelections().isEmpty());
}

void TstCodeEditor::findMarkAcrossTokens()
{
    // The match spans a word, spaces, an operator and a number; it keeps
    // their token colours and carries one background over all of them.
    Fixture f(QStringLiteral("foo = 5\nfoo = 5"));
    // Token colours arrive later than the text; formats saved too early could differ afterwards
    // for a reason other than the find marks.
    QVERIFY(QTest::qWaitFor([&] { return !f.controller.highlighter().isHighlightPending(); }));
    const auto formatsBefore = f.controller.document()->firstBlock().layout()->formats();
    // No current match is set here, and the first one gets the current colour. The second line
    // starts at 8, so its match runs from 10 to 15.
    f.controller.setFindMatches(QStringLiteral("o = 5"), {{2, 7}, {10, 15}});
    const auto selections = f.editor->extraSelections();
    QCOMPARE(selections.size(), 2);
    QCOMPARE(selections[0].cursor.selectionStart(), 2);
    QCOMPARE(selections[0].cursor.selectionEnd(), 7);
    QCOMPARE(background(selections[0]), HighlightController::currentMatchBackground);
    QCOMPARE(background(selections[1]), HighlightController::otherMatchBackground);
    // A foreground in the mark would paint over the token colours. The layout formats staying the
    // same shows that marks are kept apart from the highlighting.
    QVERIFY(!selections[0].format.hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(f.controller.document()->firstBlock().layout()->formats(), formatsBefore);
}

void TstCodeEditor::noFindMarksWithoutSyntax()
{
    Fixture f(QStringLiteral("ab ab"));
    // Find marks are hidden while highlighting is off, but the search is kept: turning it on shows
    // both marks without setting them again.
    f.controller.setHighlightSyntax(false);
    f.controller.setFindMatches(QStringLiteral("ab"), {{0, 2}, {3, 5}});
    QVERIFY(f.editor->extraSelections().isEmpty());
    f.controller.setHighlightSyntax(true);
    QCOMPARE(f.editor->extraSelections().size(), 2);
}

void TstCodeEditor::onlyVisibleFindMarksInLargeText()
{
    Fixture f(numberedLines(5000));
    // The match list is empty, yet marks appear: they come from looking for the query in the text
    // on screen, not from the list.
    f.controller.setFindMatches(QStringLiteral("line"), {});
    const int onScreen = int(f.editor->extraSelections().size());
    QVERIFY(onScreen > 0);
    QVERIFY(onScreen < 100);
    f.editor->verticalScrollBar()->setValue(3000);
    const auto selections = f.editor->extraSelections();
    QVERIFY(!selections.isEmpty());
    const QTextBlock first = f.editor->document()->findBlock(selections.first().cursor.selectionStart());
    QVERIFY(first.blockNumber() >= 2999);
}

// A line of 20,000 matches gets marks only where the view shows it, before
// and after a sideways scroll.
void TstCodeEditor::onlyVisibleFindMarksInALongLine()
{
    // The first line is 60000 characters long with a match at each multiple of 3, so the second
    // line starts at 60001.
    Fixture f(QStringLiteral("ab ").repeated(20000) + QStringLiteral("\nab"));
    f.controller.setFindMatches(QStringLiteral("ab"), {});
    const auto marked = [&] {
        QList<int> starts;
        for (const QTextEdit::ExtraSelection &selection : f.editor->extraSelections())
            starts << selection.cursor.selectionStart();
        return starts;
    };
    const QList<int> atStart = marked();
    QVERIFY(atStart.size() > 10);
    QVERIFY(atStart.size() < 200);
    QCOMPARE(atStart.first(), 0);
    QCOMPARE(atStart.last(), 60001); // the second line's

    QScrollBar *sideways = f.editor->horizontalScrollBar();
    sideways->setValue(sideways->maximum() / 2);
    const QList<int> inTheMiddle = marked();
    QVERIFY(inTheMiddle.size() < 200);
    QVERIFY(inTheMiddle.first() > 20000);
    // The last entry is the second line's mark, so size() - 2 is the last mark on the long line.
    // Of n entries n - 1 lie on that line, 3 characters apart, which makes their span 3 * (n - 2).
    QVERIFY(inTheMiddle.at(inTheMiddle.size() - 2) < 40000);
    // Every match between the first and the last marked on the line is marked.
    QCOMPARE(inTheMiddle.at(inTheMiddle.size() - 2) - inTheMiddle.first(), 3 * (inTheMiddle.size() - 2));
}

// Colouring a large text lays out (and so shapes) only the lines on screen,
// also when a comment opened at the top colours every line anew; a line off
// screen is laid out once it is scrolled into view.
void TstCodeEditor::linesAreLaidOutOnlyOnScreen()
{
    Fixture f(numberedLines(3000));
    const DocumentHighlighter &highlighter = EditorDocument::of(*f.editor->document()).highlighter();
    QVERIFY(QTest::qWaitFor([&] { return !highlighter.isHighlightPending(); }));
    // Paints the visible lines now, so that a line count of 0 below means that the line is off
    // screen, not that painting is still to come.
    f.editor->viewport()->repaint();
    const QTextBlock far = f.editor->document()->findBlockByNumber(2500);
    const QList<QTextLayout::FormatRange> before = far.layout()->formats();
    QVERIFY(!before.isEmpty());
    QCOMPARE(far.layout()->lineCount(), 0);

    // Typed at the start of the text, this opens a block comment that is not closed again, so the
    // far line's formats change too, still without a layout.
    QTest::keyClicks(f.editor, QStringLiteral("#*"));
    QVERIFY(QTest::qWaitFor([&] { return !highlighter.isHighlightPending(); }));
    QVERIFY(far.layout()->formats() != before);
    QCOMPARE(far.layout()->lineCount(), 0);

    f.editor->verticalScrollBar()->setValue(2495);
    f.editor->viewport()->repaint();
    QCOMPARE(far.layout()->lineCount(), 1);
    QAbstractTextDocumentLayout *layout = f.editor->document()->documentLayout();
    QCOMPARE(layout->blockBoundingRect(far).height(), layout->blockBoundingRect(f.editor->document()->begin()).height());
}

void TstCodeEditor::gutterOfEmptyText()
{
    Fixture f;
    QCOMPARE(rowNumbers(*f.editor), QList<int>{1});
}

void TstCodeEditor::gutterOfTrailingLineFeed()
{
    Fixture f(QStringLiteral("a\nb\n"));
    // The empty line after the last line feed counts as a row. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    QCOMPARE(rowNumbers(*f.editor), (QList<int>{1, 2, 3}));
}

void TstCodeEditor::gutterStaysAlignedFarDown()
{
    Fixture f(numberedLines(5000));
    f.editor->verticalScrollBar()->setValue(4500);
    QCoreApplication::processEvents();
    const auto rows = f.editor->visibleGutterRows();
    QVERIFY(rows.size() > 5);
    QCOMPARE(rows.first().number, 4501);
    for (const CodeEditor::GutterRow &row : rows) {
        // Row numbers start at 1 and blocks at 0. The caret at the start of a block must lie
        // within its gutter row; with thousands of lines above, even a small error per line would
        // add up and show.
        const QTextBlock block = f.editor->document()->findBlockByNumber(row.number - 1);
        const QRect caret = f.editor->cursorRect(QTextCursor(block));
        QVERIFY2(caret.top() >= row.top && caret.bottom() < row.top + row.height,
                 qPrintable(QStringLiteral("line %1").arg(row.number)));
    }
}

void TstCodeEditor::zoomDoublesGeometry()
{
    Fixture f(numberedLines(3));
    const auto pitchOf = [&f] {
        const auto rows = f.editor->visibleGutterRows();
        return rows.at(1).top - rows.at(0).top;
    };
    QCOMPARE(f.editor->gutter()->width(), 56);
    const int rowHeight = f.editor->visibleGutterRows().first().height;
    const int pitch = pitchOf();
    QCOMPARE(pitch, rowHeight);

    // Everything has to double together: the gutter from 56 to 112, the row height and the
    // distance between rows. The viewport begins where the gutter ends, so its left edge moves as
    // well.
    f.zoom.setValue(2.0);
    QCOMPARE(f.editor->gutter()->width(), 112);
    QCOMPARE(f.editor->visibleGutterRows().first().height, 2 * rowHeight);
    QCOMPARE(pitchOf(), 2 * pitch);
    QCOMPARE(f.editor->font().pixelSize(), 28);
    QCOMPARE(f.editor->viewport()->geometry().left(), 112);
}

void TstCodeEditor::gutterWidensForSevenDigits()
{
    // 999998 line feeds make 999999 lines, six digits, which fit the normal width of 56. The line
    // feed inserted at the end makes 1000000 lines, and the gutter must widen for the seventh
    // digit.
    Fixture f(QString(999998, u'\n'));
    QCOMPARE(f.editor->gutter()->width(), 56);
    QTextCursor end(f.editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n"));
    const QFontMetrics metrics(f.theme.codeFont(12));
    QVERIFY(f.editor->gutter()->width() >= metrics.horizontalAdvance(QStringLiteral("1000001")) + 8);
    QCOMPARE(f.editor->viewport()->geometry().left(), f.editor->gutter()->width());
}

void TstCodeEditor::revealOffsetScrollsLineNearTop()
{
    Fixture f(numberedLines(200) + "\n" + QString(300, u'x') + "end");
    const int line50 = f.editor->document()->findBlockByNumber(49).position();
    f.editor->revealOffset(line50);
    // Line 50's top lands about 24 px below the top: one row above it shows.
    QTRY_COMPARE(f.editor->verticalScrollBar()->value(), 48);
    QTRY_COMPARE(rowNumbers(*f.editor).first(), 49);

    const int farRight = f.controller.text().indexOf(QStringLiteral("end"));
    f.editor->revealOffset(farRight);
    QTextCursor cursor(f.editor->document());
    cursor.setPosition(farRight);
    const auto inView = [&] {
        const QRect rect = f.editor->cursorRect(cursor);
        return rect.left() >= 0 && rect.left() < f.editor->viewport()->width() && rect.top() >= 0
               && rect.top() < f.editor->viewport()->height();
    };
    // The scroll has not happened yet when revealOffset returns, so the target is still out of
    // view here and the next check polls.
    QVERIFY(!inView());
    QTRY_VERIFY(inView());
    QVERIFY(f.editor->horizontalScrollBar()->value() > 0);
}

void TstCodeEditor::revealOffsetAtStartScrollsToOrigin()
{
    Fixture f(numberedLines(200) + "\n" + QString(300, u'x'));
    // Both scroll bars are moved away first, so the zeros prove that revealOffset brought them
    // back.
    f.editor->verticalScrollBar()->setValue(100);
    f.editor->horizontalScrollBar()->setValue(200);
    f.editor->revealOffset(0);
    QTRY_COMPARE(f.editor->verticalScrollBar()->value(), 0);
    QTRY_COMPARE(f.editor->horizontalScrollBar()->value(), 0);
}

void TstCodeEditor::ctrlWheelIsLeftToTheApplication()
{
    Fixture f(QStringLiteral("abc"));
    const QFont before = f.editor->font();
    const QPointF centre = f.editor->viewport()->rect().center();
    QWheelEvent wheel(centre, f.editor->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.editor->viewport(), &wheel);
    // Qt passes an unaccepted wheel event on to the parent widget, which is how code outside the
    // editor can act on it. The editor must not change its own font meanwhile.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(f.editor->font(), before);
}

void TstCodeEditor::copyKeepsCarriageReturns()
{
    Fixture f(QStringLiteral("a\r\nb"));
    f.editor->selectAll();
    f.editor->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\r\nb"));
}

// The place a tab was scrolled to sideways is restored when its editor first
// shows; an editor made and dropped before that hands it on unchanged.
void TstCodeEditor::editorNeverShownKeepsTheSidewaysPlace()
{
    ZoomController zoom;
    Theme theme(zoom);
    HighlightController controller;
    controller.setText(QString(300, u'क'));
    EditorDocument &state = EditorDocument::of(*controller.document());
    state.setScrollPosition({900, 0});
    // Built and destroyed without being shown. The state goes with the controller's document, so
    // the reference can still be read once the editor is gone.
    delete new CodeEditor(controller, theme);
    QCOMPARE(state.scrollPosition(), QPoint(900, 0));
}

void TstCodeEditor::controllerGoingFirstLeavesEditorUsable()
{
    ZoomController zoom;
    Theme theme(zoom);
    QWidget owner;
    // Made on the heap, unlike in Fixture, so that the controller can be deleted before the
    // editor. Qt takes a deleted child out of its parent's list, so owner does not delete either
    // of them a second time.
    auto *controller = new HighlightController(&owner);
    auto *editor = new CodeEditor(*controller, theme, &owner);
    controller->setText(QStringLiteral("abc\ndef"));
    controller->setFindMatches(QStringLiteral("b"), {{1, 2}});
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    editor->setFocus();

    delete controller;
    // The editor must fall back to an empty read-only document. The keys and the repaint then
    // exercise paths that would otherwise use the deleted controller or its find marks.
    QVERIFY(editor->isReadOnly());
    QVERIFY(editor->document()->isEmpty());
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClick(editor, Qt::Key_Right);
    editor->repaint();
    delete editor;
}

void TstCodeEditor::gutterClickTogglesBreakpoint()
{
    Fixture f(numberedLines(5));
    const QList<CodeEditor::GutterRow> rows = f.editor->visibleGutterRows();
    const QPoint third(f.theme.px(8), rows.at(2).top + rows.at(2).height / 2);
    QTest::mouseClick(f.editor->gutter(), Qt::LeftButton, {}, third);
    QCOMPARE(LineMarks::of(*f.editor->document()).breakpointLines(), QList<int>{3});
    QVERIFY(f.editor->visibleGutterRows().at(2).breakpoint);
    QVERIFY(!f.editor->visibleGutterRows().at(1).breakpoint);
    QTest::mouseClick(f.editor->gutter(), Qt::LeftButton, {}, third);
    QVERIFY(LineMarks::of(*f.editor->document()).breakpointLines().isEmpty());
}

void TstCodeEditor::breakpointsStayWhenLinesAreTypedAbove()
{
    Fixture f(numberedLines(5));
    f.controller.setSelection(f.editor->document()->findBlockByNumber(3).position(),
                              f.editor->document()->findBlockByNumber(3).position());
    f.editor->toggleBreakpointAtCaret();
    QCOMPARE(LineMarks::of(*f.editor->document()).breakpointLines(), QList<int>{4});
    // Enter at the start of the line itself, then a new line typed at the top.
    QTest::keyClick(f.editor, Qt::Key_Return);
    f.controller.setSelection(0, 0);
    QTest::keyClicks(f.editor, QStringLiteral("x = 0"));
    QTest::keyClick(f.editor, Qt::Key_Return);
    // Both new lines are above it: 4 becomes 5 with the empty line and 6 with "x = 0".
    QCOMPARE(LineMarks::of(*f.editor->document()).breakpointLines(), QList<int>{6});
    QCOMPARE(f.editor->document()->findBlockByNumber(5).text(), QStringLiteral("line 4 = 4"));
    QVERIFY(f.editor->visibleGutterRows().at(5).breakpoint);
    // Deleting the line above moves it back up.
    QTextCursor above(f.editor->document()->findBlockByNumber(4));
    // Selects the empty line together with its line break, so that removing it takes out the whole
    // block.
    above.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    above.removeSelectedText();
    QCOMPARE(LineMarks::of(*f.editor->document()).breakpointLines(), QList<int>{5});
}

void TstCodeEditor::stoppedLineHasArrowAndHighlight()
{
    Fixture f(numberedLines(5));
    LineMarks::of(*f.editor->document()).setExecutionLine(2);
    QVERIFY(f.editor->visibleGutterRows().at(1).execution);
    QVERIFY(!f.editor->visibleGutterRows().at(0).execution);
    const QList<QTextEdit::ExtraSelection> selections = f.editor->extraSelections();
    QCOMPARE(selections.size(), 1);
    QCOMPARE(background(selections.first()), CodeEditor::executionLineBackground);
    QCOMPARE(selections.first().cursor.blockNumber(), 1);
    LineMarks::of(*f.editor->document()).setExecutionLine(0);
    QVERIFY(f.editor->extraSelections().isEmpty());
}

void TstCodeEditor::noteIsDrawnAfterItsLine()
{
    Fixture f(QStringLiteral("a\nक = क + ख\nb"));
    QVERIFY(f.editor->noteRect().isNull());
    LineMarks::of(*f.editor->document()).setNote(2, QStringLiteral("क = 5, ख = 7"));
    const QRect note = f.editor->noteRect();
    QVERIFY(!note.isEmpty());
    const QTextBlock line = f.editor->document()->findBlockByNumber(1);
    QTextCursor end(line);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect textEnd = f.editor->cursorRect(end);
    // The note has to begin to the right of the end of the text and stay on the same line, with 2
    // pixels allowed above and below the caret rectangle.
    QVERIFY(note.left() > textEnd.right());
    QVERIFY2(note.top() >= textEnd.top() - 2 && note.bottom() <= textEnd.bottom() + 2,
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(note.top()).arg(note.bottom()).arg(textEnd.top()).arg(textEnd.bottom())));
}

QTEST_MAIN(TstCodeEditor)
#include "tst_code_editor.moc"
