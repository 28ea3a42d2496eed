/*
 * Drives the editor screen's find and replace bar with key and mouse events and checks the outcome
 * in the text, the selection, the match counter and the toast. Nearly every test starts with
 * openWith(), which loads a text and opens the bar with Ctrl+F, then fills the fields and presses
 * keys or buttons. The query is searched while it is typed, and next and replace work from the
 * selection in the editor. Some of the replace-all tests call the find session directly, to check
 * the count and the undo. The fixture is rebuilt for every data row, so no query or selection
 * carries over.
 */
#include "editor_screen_fixture.h"

#include "features/editor/find_bar.h"
#include "features/editor/find_session.h"
#include "features/run/bottom_panel.h"
#include "features/run/console_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QToolButton>

class TstEditorScreenFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingWithoutActiveTabDoesNothing();
    void ctrlFAndCtrlHChooseTheReplaceRow();
    void typingSelectsFirstMatchOfWholeText();
    void counterAndWrapAround_data();
    void counterAndWrapAround();
    void searchIsCaseSensitive();
    void matchesDoNotOverlap();
    void noMatchShowsRedZeroCounter();
    void nextFromCaretInTheMiddle();
    void replaceNeedsSelectedMatch_data();
    void replaceNeedsSelectedMatch();
    void replaceSelectsFollowingMatch();
    void enterInReplaceFieldMovesOn();
    void replaceAllReportsCountReplaced();
    void replaceAllIsOneUndoStep();
    void replaceAllOverLines_data();
    void replaceAllOverLines();
    void replaceAllChangesALongLineOnce();
    void closingClearsMarksAndFocusesEditor();
    void typingInTheReopenedBarStartsANewQuery();
    void tabKeepsTheKeysInTheBar();
    void clickedButtonLeavesTheKeysInTheBar_data();
    void clickedButtonLeavesTheKeysInTheBar();
    void doubleClickActsOnce_data();
    void doubleClickActsOnce();
    void barIsWholeOnASmallScreenAtTheLargestZoom_data();
    void barIsWholeOnASmallScreenAtTheLargestZoom();

private:
    void openWith(const QString &text);
    // Looked up at each call because the screen belongs to the fixture, which is replaced between
    // tests; a stored pointer would dangle.
    FindBar *bar() const { return f->screen->findChild<FindBar *>(); }
    QString counter() const { return bar()->counter()->text(); }
    // The bar's button with this text or tooltip.
    QAbstractButton *button(const QString &label) const
    {
        // Labels are compared whole, since the label for replace is also the end of the label for
        // replace all. A search for part of the text could return the wrong button.
        for (QAbstractButton *candidate : bar()->findChildren<QAbstractButton *>()) {
            if (candidate->text() == label || candidate->toolTip() == label)
                return candidate;
        }
        return nullptr;
    }
    // The two values are equal when there is a caret without a selection. A match of length n at
    // position p reads as (p, p + n).
    QPair<int, int> selection() const
    {
        return {f->controller().selectionBase(), f->controller().selectionExtent()};
    }

    std::unique_ptr<EditorScreenFixture> f;
};

void TstEditorScreenFind::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TstEditorScreenFind::init()
{
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("a.tvk"), "placeholder"}}));
}

void TstEditorScreenFind::cleanup()
{
    f.reset();
}

void TstEditorScreenFind::openWith(const QString &text)
{
    f->openTab(QStringLiteral("a.tvk"));
    // The text goes straight into the controller, in place of the "placeholder" read from the
    // file, with the caret at 0.
    f->controller().setValue(text, 0, 0);
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_F, Qt::ControlModifier);
    // Waits until the find field has the focus, so that the bar has settled before a test sends it
    // keys or moves the focus itself.
    QTRY_VERIFY(bar()->findField()->hasFocus());
}

void TstEditorScreenFind::openingWithoutActiveTabDoesNothing()
{
    auto *workspace = f->screen->findChild<QWidget *>(QStringLiteral("workspace"));
    // No tab is open, so there is no editor to send the shortcut to; the workspace widget takes
    // the key press instead.
    workspace->setFocus();
    QTest::keyClick(workspace, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!bar()->isVisible());
}

void TstEditorScreenFind::ctrlFAndCtrlHChooseTheReplaceRow()
{
    openWith(QStringLiteral("text"));
    QVERIFY(bar()->isVisible());
    QVERIFY(!bar()->replaceField()->isVisible());
    // Both shortcuts also work from inside the open bar: Ctrl+H adds the replace row and Ctrl+F
    // takes it away again.
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar()->replaceField()->isVisible());
    QTest::keyClick(bar()->findField(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!bar()->replaceField()->isVisible());
}

void TstEditorScreenFind::typingSelectsFirstMatchOfWholeText()
{
    openWith(QStringLiteral("abc xyz abc abc"));
    // The caret is put inside the last match, 12 to 15, to show that typing searches from the
    // start of the text and not from the caret. One more letter searches again, and the selection
    // grows from (0, 2) to (0, 3).
    f->controller().setSelection(14, 14);
    QTest::keyClicks(bar()->findField(), QStringLiteral("ab"));
    QCOMPARE(selection(), qMakePair(0, 2));
    QCOMPARE(counter(), QStringLiteral("1/3"));
    QCOMPARE(f->controller().findQuery(), QStringLiteral("ab"));
    QCOMPARE(f->controller().currentMatchStart(), 0);
    QTest::keyClicks(bar()->findField(), QStringLiteral("c"));
    QCOMPARE(selection(), qMakePair(0, 3));
}

void TstEditorScreenFind::counterAndWrapAround_data()
{
    QTest::addColumn<int>("nextKey");
    QTest::addColumn<int>("previousKey");
    // Each row uses the same key both ways; the test adds Shift for the previous match. The keys
    // are stored as int to fit the column type and are turned back into Qt::Key there.
    QTest::newRow("Enter and Shift+Enter") << int(Qt::Key_Return) << int(Qt::Key_Return);
    QTest::newRow("F3 and Shift+F3") << int(Qt::Key_F3) << int(Qt::Key_F3);
}

void TstEditorScreenFind::counterAndWrapAround()
{
    QFETCH(int, nextKey);
    QFETCH(int, previousKey);
    // The matches begin at 0, 3 and 6. Next from the third goes round to the first, and previous
    // from the first goes back to the third, with the counter following the selection.
    openWith(QStringLiteral("x1 x2 x3"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("x"));
    QCOMPARE(counter(), QStringLiteral("1/3"));
    QTest::keyClick(bar()->findField(), Qt::Key(nextKey));
    QCOMPARE(counter(), QStringLiteral("2/3"));
    QTest::keyClick(bar()->findField(), Qt::Key(nextKey));
    QCOMPARE(counter(), QStringLiteral("3/3"));
    QCOMPARE(selection(), qMakePair(6, 7));
    QTest::keyClick(bar()->findField(), Qt::Key(nextKey));
    QCOMPARE(counter(), QStringLiteral("1/3"));
    QCOMPARE(selection(), qMakePair(0, 1));
    QTest::keyClick(bar()->findField(), Qt::Key(previousKey), Qt::ShiftModifier);
    QCOMPARE(counter(), QStringLiteral("3/3"));
    QCOMPARE(selection(), qMakePair(6, 7));
    QTest::keyClick(bar()->findField(), Qt::Key(previousKey), Qt::ShiftModifier);
    QCOMPARE(counter(), QStringLiteral("2/3"));
}

void TstEditorScreenFind::searchIsCaseSensitive()
{
    // The word at 5 to 9 is the one that agrees in case. A search that ignored case would count
    // three matches and select the first, at 0.
    openWith(QStringLiteral("Word word WORD"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("word"));
    QCOMPARE(counter(), QStringLiteral("1/1"));
    QCOMPARE(selection(), qMakePair(5, 9));
}

void TstEditorScreenFind::matchesDoNotOverlap()
{
    // The search goes on from the end of a match, so "aa" is found at 0 and at 2. Overlapping
    // matches would add the one at 1 and make the counter 1/3.
    openWith(QStringLiteral("aaaa"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("aa"));
    QCOMPARE(counter(), QStringLiteral("1/2"));
    QTest::keyClick(bar()->findField(), Qt::Key_Return);
    QCOMPARE(selection(), qMakePair(2, 4));
}

void TstEditorScreenFind::noMatchShowsRedZeroCounter()
{
    openWith(QStringLiteral("abc"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("q"));
    QCOMPARE(counter(), QStringLiteral("0/0"));
    // The red is looked for as text in the style sheet, so a change to how the colour is written
    // there has to be made here too. It must disappear once a query matches again.
    QVERIFY(bar()->counter()->styleSheet().contains(QStringLiteral("229, 115, 115")));
    QTest::keyClick(bar()->findField(), Qt::Key_Backspace);
    QTest::keyClicks(bar()->findField(), QStringLiteral("a"));
    QVERIFY(!bar()->counter()->styleSheet().contains(QStringLiteral("229, 115, 115")));
}

void TstEditorScreenFind::nextFromCaretInTheMiddle()
{
    openWith(QStringLiteral("ab ab ab ab"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("ab"));
    // Position 4 lies inside the second match, 3 to 5. Next is sought from the caret and so finds
    // the third match, at 6; counting on from the first match, which typing had selected, would
    // give the second.
    f->controller().setSelection(4, 4);
    QTest::keyClick(bar()->findField(), Qt::Key_Return);
    QCOMPARE(selection(), qMakePair(6, 8));
    QCOMPARE(counter(), QStringLiteral("3/4"));
}

void TstEditorScreenFind::replaceNeedsSelectedMatch_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("extent");
    // Both positions touch the first "foo" without covering it: a bare caret inside it, and "fo",
    // which is one character short.
    QTest::newRow("collapsed caret") << 2 << 2;
    QTest::newRow("selection that is not the find text") << 0 << 2;
}

void TstEditorScreenFind::replaceNeedsSelectedMatch()
{
    QFETCH(int, base);
    QFETCH(int, extent);
    openWith(QStringLiteral("foo bar foo"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("foo"));
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("baz"));
    // Typing the query has selected the first match, which replace would accept. The selection is
    // therefore changed after the fields are filled, just before the click.
    f->controller().setSelection(base, extent);
    QTest::mouseClick(button(QStringLiteral("बदल")), Qt::LeftButton);
    QCOMPARE(f->controller().text(), QStringLiteral("foo bar foo"));
}

void TstEditorScreenFind::replaceSelectsFollowingMatch()
{
    openWith(QStringLiteral("foo bar foo foo"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("foo"));
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("x"));
    QAbstractButton *replace = button(QStringLiteral("बदल"));
    QVERIFY(replace);
    QTest::mouseClick(replace, Qt::LeftButton);
    // The first match shrinks from three characters to one, so the following one moves from 8 to 6
    // and is selected at once. The counter reads 1/2 because the replaced match no longer counts.
    QCOMPARE(f->controller().text(), QStringLiteral("x bar foo foo"));
    QCOMPARE(selection(), qMakePair(6, 9));
    QCOMPARE(counter(), QStringLiteral("1/2"));
    // No key is needed between these clicks, since each replacement selects the next match. After
    // the last one nothing is left to find.
    QTest::mouseClick(replace, Qt::LeftButton);
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(f->controller().text(), QStringLiteral("x bar x x"));
    QCOMPARE(counter(), QStringLiteral("0/0"));
}

void TstEditorScreenFind::enterInReplaceFieldMovesOn()
{
    openWith(QStringLiteral("foo foo"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("foo"));
    bar()->replaceField()->setFocus();
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("bar"));
    // Enter in this field goes to the next match and replaces nothing: the counter moves from 1/2
    // to 2/2 and the text stays.
    QTest::keyClick(bar()->replaceField(), Qt::Key_Return);
    QCOMPARE(f->controller().text(), QStringLiteral("foo foo"));
    QCOMPARE(counter(), QStringLiteral("2/2"));
}

void TstEditorScreenFind::replaceAllReportsCountReplaced()
{
    openWith(QStringLiteral("a-a-a"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("a"));
    // The replacement contains the query, which tells two counts apart. The toast gives the 3
    // matches replaced, while the counter comes from a new search that finds 6 in "aa-aa-aa" and
    // selects the first.
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("aa"));
    QAbstractButton *replaceAll = button(QStringLiteral("सबै बदल"));
    QVERIFY(replaceAll);
    QTest::mouseClick(replaceAll, Qt::LeftButton);
    QCOMPARE(f->controller().text(), QStringLiteral("aa-aa-aa"));
    QCOMPARE(counter(), QStringLiteral("1/6"));
    QCOMPARE(selection(), qMakePair(0, 1));
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("3 प्रतिस्थापन गरियो"));
}

void TstEditorScreenFind::replaceAllIsOneUndoStep()
{
    openWith(QStringLiteral("one two one two one"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("one"));
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("1"));
    f->screen->m_find->replaceAll();
    QCOMPARE(f->controller().text(), QStringLiteral("1 two 1 two 1"));
    // A single undo has to bring back all three words. If each replacement were its own step, it
    // would restore one of them.
    f->screen->dispatchEditIntent(EditorScreen::EditIntent::undo);
    QCOMPARE(f->controller().text(), QStringLiteral("one two one two one"));
}

void TstEditorScreenFind::replaceAllOverLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // The count adds up over the lines, here 2 + 0 + 3, and the line without a match must come
    // through unchanged.
    QTest::newRow("several on a line, lines without")
        << QStringLiteral("ab ab\nx\nab-ab-ab\n") << QStringLiteral("ab") << QStringLiteral("Z")
        << QStringLiteral("Z Z\nx\nZ-Z-Z\n") << 5;
    // Matches touch the start and the end of lines, where a wrong offset would eat a line break or
    // a neighbouring character. The count is 2 + 1 + 1.
    QTest::newRow("at both ends of lines")
        << QStringLiteral("abxab\nab\nab") << QStringLiteral("ab") << QStringLiteral("Q")
        << QStringLiteral("QxQ\nQ\nQ") << 4;
    QTest::newRow("replacement holds the query")
        << QStringLiteral("a a\na") << QStringLiteral("a") << QStringLiteral("aa") << QStringLiteral("aa aa\naa") << 3;
    // An empty replacement deletes the matches and leaves what stood around them, including the
    // space at the end.
    QTest::newRow("nothing in place")
        << QStringLiteral("a-b-a\nb a") << QStringLiteral("a") << QString() << QStringLiteral("-b-\nb ") << 3;
    // Each match takes in a line break, so the three lines become one. Going through the text line
    // by line would find nothing here.
    QTest::newRow("query across lines")
        << QStringLiteral("a\nb a\nb") << QStringLiteral("a\nb") << QStringLiteral("X") << QStringLiteral("X X") << 2;
    // 600 matches on the first line and one on the second make 601. The replacement is longer than
    // the query, so the text grows and later positions shift.
    QTest::newRow("more on one line than one edit takes")
        << QStringLiteral("योग ").repeated(600) + QStringLiteral("\nयोग") << QStringLiteral("योग")
        << QStringLiteral("परिमाण") << QStringLiteral("परिमाण ").repeated(600) + QStringLiteral("\nपरिमाण") << 601;
}

// Every match is replaced, however the matches lie on the lines, and one
// undo brings the text back.
void TstEditorScreenFind::replaceAllOverLines()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);
    openWith(text);
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    // setText() changes the field in one go, so the search does not run for each character as it
    // does with typed keys.
    bar()->findField()->setText(query);
    bar()->replaceField()->setText(replacement);
    f->screen->m_find->replaceAll();
    // Text and toast are polled, so the test also holds if the replacing ends after replaceAll()
    // has returned.
    QTRY_COMPARE(f->controller().text(), expected);
    QTRY_COMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("%1 प्रतिस्थापन गरियो").arg(count));
    f->screen->dispatchEditIntent(EditorScreen::EditIntent::undo);
    QCOMPARE(f->controller().text(), text);
}

// Half a million matches on one line are replaced in one turn, so the line
// is laid out again once, not after every few milliseconds of replacing.
void TstEditorScreenFind::replaceAllChangesALongLineOnce()
{
    // The line is 1,000,000 characters long and holds 500,000 matches. With one more on the line
    // above and one on the line below, the toast must report 500002.
    const QString longLine = QStringLiteral("a ").repeated(500000);
    openWith(QStringLiteral("a\n") + longLine + QStringLiteral("\na"));
    QTextDocument *document = f->controller().document();
    int longLineChanges = 0;
    // Connected after openWith(), so that loading the text is not counted as a change to the line.
    connect(document, &QTextDocument::contentsChange, this, [&](int from, int removed, int added) {
        const QTextBlock longBlock = document->findBlockByNumber(1);
        // Counts a change whose range overlaps the long line, which starts at 2 and, with its line
        // break, ends before 1,000,003. Replacing the first "a" covers 0 to 1 and falls short of
        // it; the last "a" stands at 1,000,003, just past it. The larger of removed and added is
        // used so that both deletions and insertions are seen.
        if (from < longBlock.position() + longBlock.length() && from + std::max(removed, added) > longBlock.position())
            ++longLineChanges;
    });
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    bar()->findField()->setText(QStringLiteral("a"));
    bar()->replaceField()->setText(QStringLiteral("b"));
    f->screen->m_find->replaceAll();
    QTRY_COMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("500002 प्रतिस्थापन गरियो"));
    QCOMPARE(f->controller().text(), QStringLiteral("b\n") + QStringLiteral("b ").repeated(500000) + QStringLiteral("\nb"));
    QCOMPARE(longLineChanges, 1);
}

void TstEditorScreenFind::closingClearsMarksAndFocusesEditor()
{
    openWith(QStringLiteral("abc abc"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("abc"));
    QCOMPARE(f->controller().findQuery(), QStringLiteral("abc"));
    QTest::keyClick(bar()->findField(), Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    // An empty query and a current match of -1 mean that nothing is left for the editor to mark.
    QCOMPARE(f->controller().findQuery(), QString());
    QCOMPARE(f->controller().currentMatchStart(), -1);
    QTRY_VERIFY(f->editor()->hasFocus());

    // The caret goes to the end of the text, so the selection (0, 3) below must come from a new
    // search with the query that was kept.
    f->controller().setSelection(7, 7);
    QTest::keyClick(f->editor(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(bar()->findText(), QStringLiteral("abc"));
    QCOMPARE(selection(), qMakePair(0, 3));
    QCOMPARE(counter(), QStringLiteral("1/2"));
}

// The previous query is kept but selected, so that a new word typed at once
// takes its place instead of being added to its end.
void TstEditorScreenFind::typingInTheReopenedBarStartsANewQuery()
{
    openWith(QStringLiteral("abc xyz"));
    QTest::keyClicks(bar()->findField(), QStringLiteral("abc"));
    QTest::keyClick(bar()->findField(), Qt::Key_Escape);
    QTRY_VERIFY(f->editor()->hasFocus());

    QTest::keyClick(f->editor(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(bar()->findField()->hasFocus());
    QCOMPARE(bar()->findField()->selectedText(), QStringLiteral("abc"));
    // Were the letters added to the old query, the field would hold "abcxyz", which this text does
    // not contain. The selection (4, 7) shows that "xyz" alone was searched.
    QTest::keyClicks(bar()->findField(), QStringLiteral("xyz"));
    QCOMPARE(bar()->findText(), QStringLiteral("xyz"));
    QCOMPARE(selection(), qMakePair(4, 7));
}

// Tab must not carry the keys out of the bar to some button of the window,
// where typing does nothing and Escape no longer closes the bar.
void TstEditorScreenFind::tabKeepsTheKeysInTheBar()
{
    openWith(QStringLiteral("abc"));
    QLineEdit *find = bar()->findField();
    QLineEdit *replace = bar()->replaceField();
    // While the replace row is hidden the find field is the one stop, so Tab comes back to it.
    // With the row shown, Tab and Shift+Tab go round between the two fields.
    QTest::keyClick(find, Qt::Key_Tab);
    QVERIFY(find->hasFocus());

    QTest::keyClick(find, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(find, Qt::Key_Tab);
    QVERIFY(replace->hasFocus());
    QTest::keyClick(replace, Qt::Key_Tab);
    QVERIFY(find->hasFocus());
    QTest::keyClick(find, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(replace->hasFocus());

    QTest::keyClick(replace, Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    QTRY_VERIFY(f->editor()->hasFocus());
}

void TstEditorScreenFind::clickedButtonLeavesTheKeysInTheBar_data()
{
    QTest::addColumn<QString>("label"); // a button's text or tooltip
    QTest::newRow("replace all") << QStringLiteral("सबै बदल");
    QTest::newRow("replace") << QStringLiteral("बदल");
    QTest::newRow("next") << QStringLiteral("अर्को (Enter)");
}

// The buttons take no focus themselves; a click on one must not hand the
// keys to the workspace around the bar, where Escape would do nothing.
void TstEditorScreenFind::clickedButtonLeavesTheKeysInTheBar()
{
    QFETCH(QString, label);
    openWith(QStringLiteral("a-a-a"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField(), QStringLiteral("a"));
    QTest::keyClicks(bar()->replaceField(), QStringLiteral("b"));
    // keyClicks() sends to the widget it is given whatever has the focus, so the focus is set here
    // to start the click from a known state.
    bar()->replaceField()->setFocus();
    QAbstractButton *clicked = button(label);
    QVERIFY(clicked);
    QTest::mouseClick(clicked, Qt::LeftButton);
    // Either field may have the keys after the click. If nothing had the focus, focusWidget()
    // would be null and isAncestorOf() false, so that case fails here too.
    QVERIFY(bar()->isAncestorOf(QApplication::focusWidget()));

    // Sent to whatever has the focus, as a real key press would be, to show that Escape still
    // reaches the bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    QTRY_VERIFY(f->editor()->hasFocus());
}

void TstEditorScreenFind::doubleClickActsOnce_data()
{
    QTest::addColumn<QString>("label"); // a button's text or tooltip
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaceRowShown");
    // A second replace-all would replace the "a"s the first one wrote.
    QTest::newRow("replace all") << QStringLiteral("सबै बदल") << QStringLiteral("aa-aa-aa") << true;
    // A second toggle would hide the row the first one showed.
    QTest::newRow("show replace row") << QStringLiteral("बदल मोड") << QStringLiteral("a-a-a") << true;
}

void TstEditorScreenFind::doubleClickActsOnce()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, replaceRowShown);
    openWith(QStringLiteral("a-a-a"));
    // Replace all needs its row and a replacement text first. For the toggle the row has to stay
    // hidden, so that the click is what shows it.
    if (label == QStringLiteral("सबै बदल")) {
        QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
        QTest::keyClicks(bar()->replaceField(), QStringLiteral("aa"));
    }
    QTest::keyClicks(bar()->findField(), QStringLiteral("a"));
    QAbstractButton *clicked = button(label);
    QVERIFY(clicked);
    // As the window system sends a double click: the second press comes as
    // a double-click event.
    QTest::mouseClick(clicked, Qt::LeftButton);
    QTest::mouseDClick(clicked, Qt::LeftButton);
    // A QAbstractButton emits clicked() on release, so without this the second press could not act
    // and the test would pass for the wrong reason.
    QTest::mouseRelease(clicked, Qt::LeftButton);
    QCOMPARE(f->controller().text(), text);
    // isVisibleTo() tells whether the field would show if the bar does, so the result does not
    // depend on the windows above it.
    QCOMPARE(bar()->replaceField()->isVisibleTo(bar()), replaceRowShown);
}

// A laptop's 1024x600 screen at zoom 2.0 cannot give every part of the
// workspace the height it asks for. The editor and the consoles, which
// scroll, give way; the find bar stays whole, else the tops of its buttons'
// letters are cut.
void TstEditorScreenFind::barIsWholeOnASmallScreenAtTheLargestZoom_data()
{
    QTest::addColumn<BottomPanelTab>("panelTab");
    QTest::newRow("terminal") << BottomPanelTab::terminal;
    QTest::newRow("debug console") << BottomPanelTab::debugConsole;
}

void TstEditorScreenFind::barIsWholeOnASmallScreenAtTheLargestZoom()
{
    QFETCH(BottomPanelTab, panelTab);
    f->screen->m_runLog->setText(QStringLiteral("नमस्ते\n"), QString()); // a program's output
    f->screen->m_bottomPanel->tabButton(panelTab)->click();
    Theme appTheme(f->zoom, true); // the application's style sheet, as in the window
    f->zoom.setValue(ZoomController::maximum);
    QWidget window;
    window.resize(1024, 600);
    f->screen->setParent(&window);
    // A QWidget deletes its children, so the screen has to leave the window before the window is
    // destroyed. The guard is declared after the window and so runs first, also when a failed
    // check returns early. The style sheet belongs to the whole application and would otherwise
    // carry over into later tests.
    const auto giveBack = qScopeGuard([this] {
        f->screen->setParent(nullptr);
        qApp->setStyleSheet(QString());
    });
    // The window has no layout, so the screen is made to fill it by hand.
    f->screen->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    openWith(QStringLiteral("a-a-a"));
    QTest::keyClick(bar()->findField(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(bar()->replaceField()->isVisible());

    // Less height than the minimum would cut the bar, and more would be taken from the editor. The
    // comparison is retried because layouts settle in the event loop.
    QTRY_COMPARE(bar()->height(), bar()->minimumSizeHint().height());
    QAbstractButton *replaceAll = button(QStringLiteral("सबै बदल"));
    // The bar could have its full height and still squeeze a button inside it, so one button is
    // measured as well.
    QVERIFY(replaceAll->height() >= replaceAll->minimumSizeHint().height());
    // The editor, which gave way, still shows a line.
    QVERIFY(f->editor()->height() >= f->editor()->fontMetrics().lineSpacing());
}

// The .moc file below is needed because the Q_OBJECT class is declared in a .cpp and not in a
// header.
QTEST_MAIN(TstEditorScreenFind)
#include "tst_editor_screen_find.moc"
