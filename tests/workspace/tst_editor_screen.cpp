/*
 * Drives the whole editor screen over a small project on disk: it sends keys and clicks, then
 * compares the controller's text and caret, the project's tabs and buffers, the widgets and the
 * files themselves. init() makes a new fixture with four files for each run, and tests usually
 * open tabs, place the caret, focus the editor and only then type, since keys go to the widget
 * they are sent to. Dialogs and focus changes may arrive after the event loop has run, so they are
 * awaited with the QTRY macros before being used. Four tests build a complete TarvikDesktopIDE
 * window instead and take only the project folder from the fixture.
 */
#include "editor_screen_fixture.h"

#include "app/tarvik_desktop_ide.h"
#include "features/workspace/editor_status_bar.h"
#include "features/workspace/editor_tab_bar.h"
#include "features/editor/find_bar.h"
#include "features/workspace/go_to_line_dialog.h"
#include "features/workspace/quick_open.h"
#include "features/commands/ide_menu_bar.h"
#include "features/explorer/inline_create_row.h"
#include "features/explorer/project_explorer_controller.h"

#include <QAbstractItemView>
#include <QFileInfo>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// Captions of the two buttons of the question about unsaved changes. They serve as test data and
// also find the button to click, so they must equal the shown text exactly.
const QString kept = QStringLiteral("रद्द");
const QString goOn = QStringLiteral("अगाडि बढ्नुहोस्");

} // namespace

class TstEditorScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shortcutsReachTheirBindings_data();
    void shortcutsReachTheirBindings();
    void ctrlSSavesWhileFindFieldHasFocus();
    void ctrlTabCyclesWhileEditorHasFocus();
    void editingKeysStayWithTheEditor();
    void ctrlNCreatesInProjectFolderWhenAFileIsSelected();
    void newFolderGoesIntoTheSelectedFolder();
    void ctrlBackquoteTogglesPanelAndMenuCheck();

    void tabStripShowsDirtyDotAndCloseMark();
    void clickingTheMarkClosesWithoutAsking();
    void rightClickClosesTab();
    void closingActiveTabLoadsServiceNeighbour();
    void closingInactiveTabKeepsTextAndCaret();
    void closingLastTabShowsPlaceholder();
    void clickingTabSwitchesAndKeepsEditedText();

    void statusBarCountsCodeUnits();
    void statusBarFollowsTheShownFile();
    void statusBarPositionFollowsTheLanguage();

    void discardDialog_data();
    void discardDialog();
    void cleanBuffersNeedNoDialog();
    void windowCloseAsksAboutDirtyBuffers_data();
    void windowCloseAsksAboutDirtyBuffers();
    void newProjectAsksAboutDirtyBuffers();
    void workspaceIsReadyBehindTheWelcomePage();

    void menuFollowsActiveFile();

    void unreadableFileIsReadOnlyAndNeverSaved();

    void quickOpenLeavesTheCaretInTheEditor();
    void tabClickGivesTheEditorTheFocus();
    void closedDialogGivesTheFocusBack_data();
    void closedDialogGivesTheFocusBack();
    void goingHomeGivesTheWelcomeScreenTheFocus();
    void keypadPlusZoomsFromTheEditor();
    void ctrlYRedoes();

    void goToLine_data();
    void goToLine();
    void goToLineStartsWithCurrentLine();
    void goToLineBringsAFarLineToTheMiddle();
    void lineCommentSelectsTheBlock();

private:
    // Made in init() and dropped in cleanup(), so every data row has its own folder, project and
    // screen.
    std::unique_ptr<EditorScreenFixture> f;
};

// Runs once, ahead of the first init(), so the standard locations already point at test folders
// when the first fixture is built.
void TstEditorScreen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TstEditorScreen::init()
{
    f = std::make_unique<EditorScreenFixture>();
    // Many tests count on these exact texts. "b.tvk" has a second line that starts at offset 5,
    // "c.txt" is the file without syntax highlighting, and "src/d.tvk" gives a folder to create
    // things beside or in.
    QVERIFY(f->setUp({{QStringLiteral("a.tvk"), "alpha"},
                      {QStringLiteral("b.tvk"), "beta\nline two"},
                      {QStringLiteral("c.txt"), "gamma"},
                      {QStringLiteral("src/d.tvk"), "delta"}}));
}

void TstEditorScreen::cleanup()
{
    f.reset();
}

// --- key table ---

void TstEditorScreen::shortcutsReachTheirBindings_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The key of the QShortcut that should fire; the two columns before it are what is really
    // sent.
    QTest::addColumn<QKeySequence>("binding");
    QTest::addColumn<QString>("focus");

    const QString editor = QStringLiteral("editor");
    // Without a binding of its own a row expects the shortcut made of the same key and modifiers:
    // Key_S with Control looks for Ctrl+S.
    const auto row = [&](const char *name, int key, Qt::KeyboardModifiers mods, const QString &focus,
                         QKeySequence binding = {}) {
        if (binding.isEmpty())
            binding = QKeySequence(QKeyCombination(mods, Qt::Key(key)));
        QTest::newRow(name) << key << int(mods) << binding << focus;
    };
    row("F2 in the editor", Qt::Key_F2, Qt::NoModifier, editor);
    // Sent to the workspace, because in the editor Delete has to remove text, as
    // editingKeysStayWithTheEditor() checks.
    row("Delete on the workspace", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("workspace"));
    row("Ctrl+S", Qt::Key_S, Qt::ControlModifier, editor);
    // The same shortcut from a text field outside the editor: it must work wherever the focus is
    // in the workspace.
    row("Ctrl+S in the find field", Qt::Key_S, Qt::ControlModifier, QStringLiteral("find"));
    row("Ctrl+N", Qt::Key_N, Qt::ControlModifier, editor);
    row("Ctrl+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, editor);
    row("Ctrl+O", Qt::Key_O, Qt::ControlModifier, editor);
    row("Ctrl+P", Qt::Key_P, Qt::ControlModifier, editor);
    row("Ctrl+Shift+P", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, editor);
    row("Ctrl+F", Qt::Key_F, Qt::ControlModifier, editor);
    row("Ctrl+H", Qt::Key_H, Qt::ControlModifier, editor);
    row("Ctrl+G", Qt::Key_G, Qt::ControlModifier, editor);
    row("Ctrl+/", Qt::Key_Slash, Qt::ControlModifier, editor);
    row("Ctrl+W", Qt::Key_W, Qt::ControlModifier, editor);
    row("Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, editor);
    row("Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, editor);
    // Qt commonly reports Shift+Tab as Key_Backtab. The two key codes make different key
    // sequences, so this row needs a shortcut of its own beside the one for Ctrl+Shift+Tab.
    row("Ctrl+Shift+Tab as Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, editor);
    row("F5", Qt::Key_F5, Qt::NoModifier, editor);
    row("F7", Qt::Key_F7, Qt::NoModifier, editor);
    row("Ctrl+Backquote", Qt::Key_QuoteLeft, Qt::ControlModifier, editor);
}

// Finds the shortcut object, puts the focus where the row wants it, sends the key and counts
// activations. What the command then does is left to the other tests.
void TstEditorScreen::shortcutsReachTheirBindings()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QKeySequence, binding);
    QFETCH(QString, focus);

    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    QShortcut *shortcut = nullptr;
    // The parent's name is checked too, so a shortcut with the same key elsewhere on the screen is
    // not taken by mistake.
    for (QShortcut *candidate : f->screen->findChildren<QShortcut *>()) {
        if (candidate->key() == binding && candidate->parent()->objectName() == QStringLiteral("workspace"))
            shortcut = candidate;
    }
    QVERIFY(shortcut);
    // When two enabled shortcuts claim the same key, Qt emits activatedAmbiguously instead. A
    // clash therefore shows up below as a count of 0.
    QSignalSpy activated(shortcut, &QShortcut::activated);

    QWidget *target = f->editor();
    // Ctrl+F opens the find bar first, so that its field can take the focus.
    if (focus == QStringLiteral("find")) {
        QTest::keyClick(f->editor(), Qt::Key_F, Qt::ControlModifier);
        target = f->screen->findChild<FindBar *>()->findField();
    } else if (focus == QStringLiteral("workspace")) {
        target = f->screen->findChild<QWidget *>(QStringLiteral("workspace"));
    }
    target->setFocus(Qt::OtherFocusReason);
    // The key is only sent once the focus has arrived, since shortcuts depend on where it is.
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(activated.count(), 1);
}

void TstEditorScreen::ctrlSSavesWhileFindFieldHasFocus()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    // Offset 5 is the end of "alpha", so the typed text is appended.
    f->controller().setSelection(5, 5);
    QTest::keyClicks(f->editor(), QStringLiteral(" beta"));
    QTest::keyClick(f->editor(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit *findField = f->screen->findChild<FindBar *>()->findField();
    QTRY_VERIFY(findField->hasFocus());
    QTest::keyClick(findField, Qt::Key_S, Qt::ControlModifier);
    // Read without waiting: the file must be written by the time the key press returns. The saved
    // text is the editor's, though the key went to the find field.
    QCOMPARE(project_fixture::readBytes(f->path(QStringLiteral("a.tvk"))), QByteArray("alpha beta"));
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("फाइल सुरक्षित गरियो"));
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("a.tvk"))));
}

void TstEditorScreen::ctrlTabCyclesWhileEditorHasFocus()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    f->openTab(QStringLiteral("c.txt"));
    f->focusEditor();
    // The third tab is active, so going forward wraps round to the first.
    QTest::keyClick(f->editor(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("a.tvk")));
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
    // Highlighting follows the file shown: on for "a.tvk", off for "c.txt" below.
    QVERIFY(f->controller().highlightSyntax());
    // Going back from the first tab wraps to the last.
    QTest::keyClick(f->editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("c.txt")));
    QCOMPARE(f->controller().text(), QStringLiteral("gamma"));
    QVERIFY(!f->controller().highlightSyntax());
}

// The workspace binds Delete as a shortcut, yet with the focus in the editor the key must edit
// text. Undo and select all are checked the same way.
void TstEditorScreen::editingKeysStayWithTheEditor()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    f->controller().setSelection(0, 0);
    // Removes the character after the caret, so "alpha" becomes "lpha"; undo then restores it.
    QTest::keyClick(f->editor(), Qt::Key_Delete);
    QCOMPARE(f->controller().text(), QStringLiteral("lpha"));
    QTest::keyClick(f->editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
    QTest::keyClick(f->editor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f->controller().selectionStart(), 0);
    QCOMPARE(f->controller().selectionEnd(), 5);
}

void TstEditorScreen::ctrlNCreatesInProjectFolderWhenAFileIsSelected()
{
    f->openTab(QStringLiteral("src/d.tvk"));
    // A node must be selected for this test to say anything: the new file may not follow it into
    // "src".
    QVERIFY(f->project.selectedNode());
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_N, Qt::ControlModifier);
    QLineEdit *field = nullptr;
    // The assignment runs again on each try, and field stays null until the row has appeared.
    QTRY_VERIFY((field = f->screen->findChild<InlineCreateRow *>() ? f->screen->findChild<InlineCreateRow *>()->field()
                                                                    : nullptr));
    // Files and folders are created in the same kind of row; this flag tells which of them it will
    // make.
    QVERIFY(f->screen->findChild<InlineCreateRow *>()->isFile());
    QTest::keyClicks(field, QStringLiteral("new.tvk"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(QFileInfo::exists(f->path(QStringLiteral("new.tvk"))));
    // Checked after the file has appeared in the project folder, so a late creation in "src" is
    // less likely to be missed.
    QVERIFY(!QFileInfo::exists(f->path(QStringLiteral("src/new.tvk"))));
}

// The counterpart to the Ctrl+N test: with a folder selected, the new entry goes inside it, not
// into the project folder.
void TstEditorScreen::newFolderGoesIntoTheSelectedFolder()
{
    const auto folder = ProjectService::findNode(f->project.files(), f->path(QStringLiteral("src")));
    QVERIFY(folder);
    // The selection decides the target, so it is made before newFolder() is called.
    f->project.selectNode(*folder);
    f->screen->newFolder();
    QTRY_VERIFY(f->screen->findChild<InlineCreateRow *>());
    auto *row = f->screen->findChild<InlineCreateRow *>();
    QVERIFY(!row->isFile());
    QTest::keyClicks(row->field(), QStringLiteral("lib"));
    QTest::keyClick(row->field(), Qt::Key_Return);
    QTRY_VERIFY(QFileInfo(f->path(QStringLiteral("src/lib"))).isDir());
}

// The shortcut, the toolbar button and the status bar button must all act on one state. Each step
// flips the panel, so the expected order is shown, hidden, shown, hidden.
void TstEditorScreen::ctrlBackquoteTogglesPanelAndMenuCheck()
{
    auto *panel = f->screen->findChild<QWidget *>(QStringLiteral("bottomPanel"));
    QAction *terminalItem = nullptr;
    for (QMenu *menu : f->screen->findChild<IdeMenuBar *>()->findChildren<QMenu *>()) {
        for (QAction *item : menu->actions()) {
            // A menu text holds its label, a tab and the shortcut; the tab in the pattern makes
            // sure that the whole label matches.
            if (item->text().startsWith(QStringLiteral("टर्मिनल\t")))
                terminalItem = item;
        }
    }
    QVERIFY(terminalItem);
    QVERIFY(panel->isVisible());
    QVERIFY(terminalItem->isChecked());
    auto *workspace = f->screen->findChild<QWidget *>(QStringLiteral("workspace"));
    QTest::keyClick(workspace, Qt::Key_QuoteLeft, Qt::ControlModifier);
    QVERIFY(!panel->isVisible());
    QVERIFY(!f->screen->showBottomPanel());
    // The tick has to follow even though the menu was not used.
    QVERIFY(!terminalItem->isChecked());
    QTest::mouseClick(f->screen->findChild<QToolButton *>(QStringLiteral("terminalButton")), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QTest::mouseClick(f->screen->findChild<QToolButton *>(QStringLiteral("statusTerminalToggle")), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

// --- tab strip ---

namespace {

// Returns the visible tab for a path, or null. Hidden tab widgets are passed over, so one that is
// no longer shown is not clicked by mistake.
QWidget *tabFor(EditorScreen *screen, const QString &path)
{
    for (QWidget *tab : screen->findChildren<QWidget *>(QStringLiteral("editorTab"))) {
        if (tab->isVisible() && tab->property("path").toString() == path)
            return tab;
    }
    return nullptr;
}

// Accepts null and passes it on, so it can wrap tabFor() inside a QTRY macro while the tab is not
// there yet.
QToolButton *markOf(QWidget *tab)
{
    return tab ? tab->findChild<QToolButton *>(QStringLiteral("tabMark")) : nullptr;
}

} // namespace

void TstEditorScreen::tabStripShowsDirtyDotAndCloseMark()
{
    auto *tabBar = f->screen->findChild<EditorTabBar *>();
    // With no file open the strip takes no room.
    QVERIFY(!tabBar->isVisible());
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    QVERIFY(tabBar->isVisible());
    f->focusEditor();
    f->controller().setSelection(0, 0);
    QTest::keyClicks(f->editor(), QStringLiteral("x"));
    // Typing may rebuild the strip, so both tab and mark are looked up afresh at every try and not
    // kept in a variable.
    QTRY_VERIFY(markOf(tabFor(f->screen.get(), f->path(QStringLiteral("b.tvk")))));
    QCOMPARE(markOf(tabFor(f->screen.get(), f->path(QStringLiteral("b.tvk"))))->property("dirty").toBool(), true);
    // Only the file that was typed in is marked; the other tab keeps its plain close mark.
    QCOMPARE(markOf(tabFor(f->screen.get(), f->path(QStringLiteral("a.tvk"))))->property("dirty").toBool(), false);
}

// Closing a tab loses nothing, because the project keeps the unsaved buffer. That is why no
// question is asked here, while discardDialog() expects one when the whole project is left.
void TstEditorScreen::clickingTheMarkClosesWithoutAsking()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->controller().setSelection(0, 0);
    f->focusEditor();
    QTest::keyClicks(f->editor(), QStringLiteral("x"));
    QToolButton *mark = markOf(tabFor(f->screen.get(), f->path(QStringLiteral("a.tvk"))));
    // The mark must already show the unsaved state, or the click would only prove that a clean tab
    // closes.
    QVERIFY(mark && mark->property("dirty").toBool());
    QTest::mouseClick(mark, Qt::LeftButton);
    QVERIFY(f->project.openFiles().isEmpty());
    QVERIFY(!f->openDialog());
    // The kept buffer comes back with the file.
    f->openTab(QStringLiteral("a.tvk"));
    QCOMPARE(f->controller().text(), QStringLiteral("xalpha"));
    QVERIFY(f->project.isDirty(f->path(QStringLiteral("a.tvk"))));
}

void TstEditorScreen::rightClickClosesTab()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    // Closes a tab that is not active, so the active one must stay as it was.
    QTest::mouseClick(tabFor(f->screen.get(), f->path(QStringLiteral("a.tvk"))), Qt::RightButton);
    QCOMPARE(f->project.openFiles().size(), 1);
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("b.tvk")));
}

void TstEditorScreen::closingActiveTabLoadsServiceNeighbour()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    f->openTab(QStringLiteral("c.txt"));
    // The middle tab has neighbours on both sides, which shows which one takes over.
    f->screen->switchToTab(f->path(QStringLiteral("b.tvk")));
    QCOMPARE(f->controller().text(), QStringLiteral("beta\nline two"));
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_W, Qt::ControlModifier);
    // The tab to the right becomes active, and its text must reach the editor as well as the
    // project.
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("c.txt")));
    QCOMPARE(f->controller().text(), QStringLiteral("gamma"));
}

// Closing another tab must not load the shown file again, since that would move the caret.
void TstEditorScreen::closingInactiveTabKeepsTextAndCaret()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    f->controller().setSelection(3, 3);
    QTest::mouseClick(markOf(tabFor(f->screen.get(), f->path(QStringLiteral("a.tvk")))), Qt::LeftButton);
    QCOMPARE(f->project.openFiles().size(), 1);
    QCOMPARE(f->controller().text(), QStringLiteral("beta\nline two"));
    // Base and extent are compared separately: both at 3 means a plain caret without a selection.
    QCOMPARE(f->controller().selectionBase(), 3);
    QCOMPARE(f->controller().selectionExtent(), 3);
}

void TstEditorScreen::closingLastTabShowsPlaceholder()
{
    f->openTab(QStringLiteral("a.tvk"));
    QVERIFY(f->editor());
    f->screen->closeActiveTab();
    // editor() is null once no file is shown, so callers cannot keep using the old one.
    QVERIFY(!f->editor());
    QVERIFY(f->screen->findChild<QWidget *>(QStringLiteral("emptyEditorState"))->isVisible());
    QVERIFY(!f->screen->findChild<EditorTabBar *>()->isVisible());
    // The controller outlives the editor widget and must not hold on to the text of the closed
    // file.
    QCOMPARE(f->controller().text(), QString());
}

void TstEditorScreen::clickingTabSwitchesAndKeepsEditedText()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->controller().setSelection(5, 5);
    f->focusEditor();
    QTest::keyClicks(f->editor(), QStringLiteral("!"));
    f->openTab(QStringLiteral("b.tvk"));
    QTest::mouseClick(tabFor(f->screen.get(), f->path(QStringLiteral("a.tvk"))), Qt::LeftButton);
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("a.tvk")));
    // The added "!" was never saved, so it can only have come from the project's buffer, not from
    // disk.
    QCOMPARE(f->controller().text(), QStringLiteral("alpha!"));
}

// --- status bar ---

void TstEditorScreen::statusBarCountsCodeUnits()
{
    auto *status = f->screen->findChild<EditorStatusBar *>();
    f->openTab(QStringLiteral("b.tvk"));
    // The text is 13 units long and its second line starts at 5. Offset 14 lies past the end, so
    // the position expected is that of the end: 13 - 5 + 1 = column 9.
    f->controller().setSelection(14, 14);
    QCOMPARE(status->positionText(), QStringLiteral("Ln 2, Col 9"));
    // Each syllable looks like one letter but takes two code units. The second line starts at 3
    // and the caret is at 5, which gives column 5 - 3 + 1 = 3, not 2.
    f->controller().setValue(QStringLiteral("कि\nकि"), 5, 5);
    QCOMPARE(status->positionText(), QStringLiteral("Ln 2, Col 3"));
    QCOMPARE(f->screen->caretColumn(), 3);
}

// A newly shown file shows its own caret position, not the one of the file
// shown before; so does a project opened after another.
void TstEditorScreen::statusBarFollowsTheShownFile()
{
    auto *status = f->screen->findChild<EditorStatusBar *>();
    f->openTab(QStringLiteral("b.tvk"));
    f->controller().setSelection(7, 7);
    QCOMPARE(status->positionText(), QStringLiteral("Ln 2, Col 3"));
    f->openTab(QStringLiteral("a.tvk"));
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
    QCOMPARE(status->positionText(), QStringLiteral("Ln 1, Col 1"));
    QCOMPARE(f->screen->caretLine(), 1);

    f->screen->switchToTab(f->path(QStringLiteral("b.tvk")));
    // Moves the caret away from the start again, so that the reset by the next step can be seen.
    f->controller().setSelection(7, 7);
    QCOMPARE(status->positionText(), QStringLiteral("Ln 2, Col 3"));
    // Opening the same folder again is enough to count as a newly opened project.
    QVERIFY(project_fixture::openAndWait(f->project, f->root()));
    QCOMPARE(status->positionText(), QStringLiteral("Ln 1, Col 1"));
}

// The caret position stands right after the language; the free space lies
// between it and the fixed labels on the right.
void TstEditorScreen::statusBarPositionFollowsTheLanguage()
{
    auto *status = f->screen->findChild<EditorStatusBar *>();
    f->screen->window()->resize(1200, 800);
    f->openTab(QStringLiteral("b.tvk"));
    // Waits for the resize to take effect; the comparison by thirds needs the bar at its full
    // width.
    QTRY_VERIFY(status->isVisible() && status->width() > 1000);
    auto *position = status->findChild<QLabel *>(QStringLiteral("caretPosition"));
    // At a width of 1200 the label has to end before 400, which rules out a place among the labels
    // on the right.
    QVERIFY(position->geometry().right() < status->width() / 3);
}

// --- discarding unsaved changes ---

void TstEditorScreen::discardDialog_data()
{
    QTest::addColumn<QString>("command");
    // Holds the caption of the button to click, which also selects the outcome to check.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("tabClosed");
    // Each of the three ways to leave a project gives four rows: cancel or go on, with the tab
    // open or already closed.
    for (const char *command : {"open project", "samples", "go home"}) {
        QTest::addRow("%s, kept", command) << QString::fromLatin1(command) << kept << false;
        QTest::addRow("%s, go on", command) << QString::fromLatin1(command) << goOn << false;
        // A closed tab keeps its unsaved text: it counts as much as an open one.
        QTest::addRow("%s, closed tab, kept", command) << QString::fromLatin1(command) << kept << true;
        QTest::addRow("%s, closed tab, go on", command) << QString::fromLatin1(command) << goOn << true;
    }
}

// Makes one unsaved change, leaves the project by the row's command, answers the question and
// checks that either nothing or everything has changed.
void TstEditorScreen::discardDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, choice);
    QFETCH(bool, tabClosed);

    QTemporaryDir other;
    // Answers at once with the temporary folder, so no system dialog holds up the test.
    core::setFolderPicker(
        [&other](QWidget *, const QString &, const QString &) { return QDir::toNativeSeparators(other.path()); });
    f->openTab(QStringLiteral("a.tvk"));
    f->controller().setSelection(0, 0);
    f->focusEditor();
    QTest::keyClicks(f->editor(), QStringLiteral("x"));
    // Closing the tab leaves no open file, yet its buffer is still unsaved and must bring up the
    // same question.
    if (tabClosed) {
        QTest::keyClick(f->editor(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(f->project.openFiles().isEmpty());
    }

    // The key goes to the workspace, because there is no editor to send it to when the tab was
    // closed.
    if (command == QStringLiteral("open project"))
        QTest::keyClick(f->screen->findChild<QWidget *>(QStringLiteral("workspace")), Qt::Key_O, Qt::ControlModifier);
    else if (command == QStringLiteral("samples"))
        f->screen->openSamples();
    else
        f->screen->goHome();

    QTRY_VERIFY(f->openDialog());
    QCOMPARE(f->openDialog()->windowTitle(), QStringLiteral("बचत नगरिएका परिवर्तनहरू"));
    // The question names the file that holds the changes.
    QCOMPARE(f->openDialog()->findChild<QLabel *>(QStringLiteral("discardFileList"))->text(),
             QStringLiteral("• a.tvk"));
    QVERIFY(f->clickDialogButton(choice));
    QTRY_VERIFY(!f->openDialog());

    if (choice == kept) {
        QCOMPARE(f->project.rootPath(), f->root());
        // With the tab closed no file is shown, so the text can only be compared when it stayed
        // open.
        if (!tabClosed)
            QCOMPARE(f->controller().text(), QStringLiteral("xalpha"));
        QVERIFY(f->project.isDirty(f->path(QStringLiteral("a.tvk"))));
        return;
    }
    if (command == QStringLiteral("open project")) {
        // Opening a project takes time, so the new root is awaited; the picker gave its path with
        // native separators and it is compared in that form.
        QTRY_COMPARE(f->project.rootPath(), QDir::toNativeSeparators(other.path()));
    } else if (command == QStringLiteral("samples")) {
        // rootPath() is empty while no project is open, so it is tested before it is read.
        QTRY_VERIFY(f->project.rootPath() && f->project.rootPath()->endsWith(QStringLiteral("नमुना प्रोजेक्ट")));
    } else {
        // Going home closes the project as soon as the question is answered, and no new root is
        // expected.
        QVERIFY(!f->project.rootPath());
        QVERIFY(f->screen->findChild<QWidget *>(QStringLiteral("welcomePage"))->isVisible());
    }
    // Holds for all three commands: no tab of the old project may remain.
    QVERIFY(f->project.openFiles().isEmpty());
}

void TstEditorScreen::cleanBuffersNeedNoDialog()
{
    f->openTab(QStringLiteral("a.tvk"));
    // Checked without waiting: with nothing unsaved, going home happens within the call.
    f->screen->goHome();
    QVERIFY(!f->openDialog());
    QVERIFY(!f->project.rootPath());
}

void TstEditorScreen::windowCloseAsksAboutDirtyBuffers_data()
{
    QTest::addColumn<bool>("tabClosed");
    QTest::newRow("open tab") << false;
    QTest::newRow("closed tab") << true;
}

void TstEditorScreen::windowCloseAsksAboutDirtyBuffers()
{
    QFETCH(bool, tabClosed);
    // The question is raised by closing the main window, which the fixture's screen alone does not
    // cover.
    TarvikDesktopIDE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ProjectService &project = window.services().project;
    QVERIFY(project_fixture::openAndWait(project, f->root()));
    project.openTab(ProjectFile{QStringLiteral("a.tvk"), f->path(QStringLiteral("a.tvk")), false, {}});
    // Writes the buffer directly, without typing. It differs from "alpha" on disk, which is what
    // makes the file unsaved.
    project.setBuffer(f->path(QStringLiteral("a.tvk")), QStringLiteral("unsaved"));
    if (tabClosed)
        project.closeTab(f->path(QStringLiteral("a.tvk")));

    // close() returns false because the window refuses to go while the question is unanswered.
    QVERIFY(!window.close());
    // Looks only at visible buttons with exactly this caption and returns null if there is none,
    // so it can be used to wait for the dialog both to come and to go.
    const auto dialogButton = [&window](const QString &text) -> QPushButton * {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    };
    QTRY_VERIFY(dialogButton(kept));
    QTest::mouseClick(dialogButton(kept), Qt::LeftButton);
    QTRY_VERIFY(!dialogButton(kept));
    QVERIFY(window.isVisible());
    // Cancelling must leave the window open and the unsaved text untouched.
    QCOMPARE(project.buffer(f->path(QStringLiteral("a.tvk"))), QStringLiteral("unsaved"));

    // The result is not compared this time: the window stays until the answer is given, and its
    // closing is awaited below.
    window.close();
    QTRY_VERIFY(dialogButton(goOn));
    QTest::mouseClick(dialogButton(goOn), Qt::LeftButton);
    QTRY_VERIFY(!window.isVisible());
}

void TstEditorScreen::newProjectAsksAboutDirtyBuffers()
{
    TarvikDesktopIDE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ProjectService &project = window.services().project;
    QVERIFY(project_fixture::openAndWait(project, f->root()));
    project.openTab(ProjectFile{QStringLiteral("a.tvk"), f->path(QStringLiteral("a.tvk")), false, {}});
    project.setBuffer(f->path(QStringLiteral("a.tvk")), QStringLiteral("unsaved"));
    auto *workspace = window.findChild<QWidget *>(QStringLiteral("workspace"));
    // Searched for again on each call, because the screen is not expected to exist before the user
    // agrees to go on.
    const auto newProjectScreen = [&window] { return window.findChild<QWidget *>(QStringLiteral("newProjectScreen")); };
    const auto dialogButton = [&window](const QString &text) -> QPushButton * {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    };

    QTest::keyClick(workspace, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(dialogButton(kept));
    // The question has to come first; building the new project screen behind it would already be
    // wrong.
    QVERIFY(!newProjectScreen());
    QTest::mouseClick(dialogButton(kept), Qt::LeftButton);
    QTRY_VERIFY(!dialogButton(kept));
    QVERIFY(!newProjectScreen());

    // The same key must ask again: a cancelled attempt may not be remembered as an answer.
    QTest::keyClick(workspace, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(dialogButton(goOn));
    QTest::mouseClick(dialogButton(goOn), Qt::LeftButton);
    QTRY_VERIFY(newProjectScreen() && newProjectScreen()->isVisible());
}

// The workspace is made behind the welcome page once the window has shown, so
// opening a project only turns the page to it.
void TstEditorScreen::workspaceIsReadyBehindTheWelcomePage()
{
    TarvikDesktopIDE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *welcome = window.findChild<QWidget *>(QStringLiteral("welcomePage"));
    QVERIFY(welcome && welcome->isVisible());
    // The workspace may not exist yet when the window is first exposed, so its creation is
    // awaited.
    QTRY_VERIFY(window.findChild<QWidget *>(QStringLiteral("workspace")));
    auto *workspace = window.findChild<QWidget *>(QStringLiteral("workspace"));
    QVERIFY(welcome->isVisible());
    // Being built early must not bring it to the front.
    QVERIFY(!workspace->isVisible());

    QVERIFY(project_fixture::openAndWait(window.services().project, f->root()));
    // Comparing with a list of one shows two things: the same widget is still in use, and no
    // second workspace was made.
    QCOMPARE(window.findChildren<QWidget *>(QStringLiteral("workspace")), QList<QWidget *>{workspace});
    QTRY_VERIFY(workspace->isVisible());
    auto *tree = window.findChild<QAbstractItemView *>(QStringLiteral("projectTree"));
    QVERIFY(tree && tree->isVisible());
    // The tree may fill after it has become visible, so its rows are awaited.
    QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) > 0);
}

// --- menu bar ---

void TstEditorScreen::menuFollowsActiveFile()
{
    auto *menuBar = f->screen->findChild<IdeMenuBar *>();
    // Finds an item by the part of its text before the tab, leaving out the shortcut. Gives null
    // for an unknown label, and callers use the result directly, so labels must match the menu
    // exactly.
    const auto action = [menuBar](const QString &label) -> QAction * {
        for (QMenu *menu : menuBar->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->text().section(u'\t', 0, 0) == label)
                    return action;
            }
        }
        return nullptr;
    };
    // Saving needs an open file, while creating one only needs the open project.
    QVERIFY(!action(QStringLiteral("फाइल सुरक्षित गर्नुहोस्"))->isEnabled());
    QVERIFY(action(QStringLiteral("नयाँ फाइल"))->isEnabled());
    f->openTab(QStringLiteral("a.tvk"));
    QVERIFY(action(QStringLiteral("फाइल सुरक्षित गर्नुहोस्"))->isEnabled());
    QVERIFY(action(QStringLiteral("टर्मिनल"))->isChecked());
    // Triggering the item must do the same as the shortcut: clear the tick and hide the panel.
    action(QStringLiteral("टर्मिनल"))->trigger();
    QVERIFY(!action(QStringLiteral("टर्मिनल"))->isChecked());
    QVERIFY(!f->screen->findChild<QWidget *>(QStringLiteral("bottomPanel"))->isVisible());
    action(QStringLiteral("ट्याब बन्द"))->trigger();
    QVERIFY(f->project.openFiles().isEmpty());
    // Closing the last tab must disable the item again, so the menu follows changes in both
    // directions.
    QVERIFY(!action(QStringLiteral("ट्याब बन्द"))->isEnabled());
}

// --- files that cannot be read ---

void TstEditorScreen::unreadableFileIsReadOnlyAndNeverSaved()
{
    // Not valid UTF-8: the bytes ff and fe never occur in it, and c3 at the end starts a sequence
    // that is not finished.
    const QByteArray invalid("\xff\xfe not UTF-8 \xc3");
    // Written before the tab is opened, as the point is what the screen does on reading it.
    QVERIFY(project_fixture::writeBytes(f->path(QStringLiteral("bad.tvk")), invalid));
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("bad.tvk"));
    // The editor shows nothing for such a file, so saving that empty text would wipe the contents
    // on disk.
    QCOMPARE(f->controller().text(), QString());
    QVERIFY(f->editor()->isReadOnly());
    const QLabel *notice = f->screen->findChild<QLabel *>(QStringLiteral("fileNotice"));
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("पढ्न सकिएन")));
    f->focusEditor();
    QTest::keyClicks(f->editor(), QStringLiteral("typed"));
    QCOMPARE(f->controller().text(), QString());
    // The shortcut still answers, but with a message that saving failed, and the bytes on disk
    // must stay as they were.
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("फाइल सुरक्षित गर्न सकिएन"));
    QCOMPARE(project_fixture::readBytes(f->path(QStringLiteral("bad.tvk"))), invalid);

    f->screen->switchToTab(f->path(QStringLiteral("a.tvk")));
    // Being read-only belongs to the file shown, not to the editor: a readable file must be
    // editable again and without the notice.
    QVERIFY(!f->editor()->isReadOnly());
    QVERIFY(!notice->isVisible());
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
}

// --- where the keys go ---

void TstEditorScreen::quickOpenLeavesTheCaretInTheEditor()
{
    f->openTab(QStringLiteral("a.tvk"));
    // Takes the focus out of the editor first. Merely giving it back to the previous widget would
    // then not be enough; choosing a file has to put it in the editor.
    f->screen->findChild<QWidget *>(QStringLiteral("workspace"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(f->openDialog<detail::QuickOpenDialog>());
    auto *dialog = f->openDialog<detail::QuickOpenDialog>();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("b.tvk"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_VERIFY(!f->openDialog());
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("b.tvk")));
    QTRY_VERIFY(f->editor()->hasFocus());
    // Goes to the end of the text, so the typed character shows that the caret really works in the
    // newly opened file.
    QTest::keyClick(f->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f->editor(), QStringLiteral("!"));
    QCOMPARE(f->controller().text(), QStringLiteral("beta\nline two!"));
}

void TstEditorScreen::tabClickGivesTheEditorTheFocus()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));
    // The editor must lose the focus first, or the check after the click would pass without the
    // click doing anything.
    f->screen->findChild<QWidget *>(QStringLiteral("workspace"))->setFocus();
    QTRY_VERIFY(!f->editor()->hasFocus());
    QTest::mouseClick(f->screen->findChild<EditorTabBar *>()->tabWidget(f->path(QStringLiteral("a.tvk"))),
                      Qt::LeftButton);
    QTRY_VERIFY(f->editor()->hasFocus());
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
}

void TstEditorScreen::closedDialogGivesTheFocusBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each row is a key that opens a dialog from the editor; Escape must then lead back there.
    QTest::newRow("go to line") << int(Qt::Key_G) << int(Qt::ControlModifier);
    QTest::newRow("command palette") << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("quick open") << int(Qt::Key_P) << int(Qt::ControlModifier);
    QTest::newRow("rename") << int(Qt::Key_F2) << int(Qt::NoModifier);
}

void TstEditorScreen::closedDialogGivesTheFocusBack()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    f->openTab(QStringLiteral("a.tvk"));
    // Renaming acts on the selected node, so one is needed for the F2 row. The file comes from
    // init(), so the lookup finds it.
    f->project.selectNode(*ProjectService::findNode(f->project.files(), f->path(QStringLiteral("a.tvk"))));
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(f->openDialog());
    QDialog *dialog = f->openDialog();
    // Escape is sent to whatever has the focus, so this waits until that is inside the dialog and
    // not still the editor.
    QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!f->openDialog());
    QTRY_VERIFY(f->editor()->hasFocus());
}

void TstEditorScreen::goingHomeGivesTheWelcomeScreenTheFocus()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    // An unsaved change brings up the question, so the focus has to pass from the editor through a
    // dialog to the welcome page.
    QTest::keyClicks(f->editor(), QStringLiteral("x"));
    f->screen->goHome();
    QTRY_VERIFY(f->openDialog());
    QVERIFY(f->clickDialogButton(goOn));
    QTRY_VERIFY(!f->openDialog());
    auto *welcome = f->screen->findChild<QWidget *>(QStringLiteral("welcomePage"));
    QVERIFY(welcome);
    // Either the page itself or a widget inside it may hold the focus; focusWidget() can also be
    // null for a moment.
    QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == welcome
                                                || welcome->isAncestorOf(QApplication::focusWidget())));
    // The window must still be the active one after the dialog has closed, or keys would go
    // elsewhere.
    QTRY_VERIFY(f->screen->window()->isActiveWindow());
}

// Ctrl with the keypad's + is a zoom key, not text, also in the editor.
void TstEditorScreen::keypadPlusZoomsFromTheEditor()
{
    // A full window, so that the key can reach the zoom controller among its services.
    TarvikDesktopIDE ide;
    ide.show();
    // Waits for activation and not just exposure, because a widget only gets the focus in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&ide));
    auto *screen = ide.findChild<EditorScreen *>();
    QVERIFY(project_fixture::openAndWait(ide.services().project, f->root()));
    ide.services().project.openTab(ProjectFile{QStringLiteral("a.tvk"), f->path(QStringLiteral("a.tvk")), false, {}});
    // The editor widget only exists once a file is shown.
    QTRY_VERIFY(screen->codeEditor());
    screen->codeEditor()->setFocus();
    QTRY_VERIFY(screen->codeEditor()->hasFocus());
    QTest::keyClick(screen->codeEditor(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    // One step takes the zoom from 1.0 to 1.1. QCOMPARE compares doubles with a small tolerance,
    // so rounding in the sum does no harm.
    QCOMPARE(ide.services().zoom.value(), 1.1);
    // The text shows that the editor did not insert a "+" along with the zoom.
    QCOMPARE(screen->editorController().text(), QStringLiteral("alpha"));
    QTest::keyClick(screen->codeEditor(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(ide.services().zoom.value(), 1.0);
    QCOMPARE(screen->editorController().text(), QStringLiteral("alpha"));
}

void TstEditorScreen::ctrlYRedoes()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f->editor(), QStringLiteral("!"));
    QTest::keyClick(f->editor(), Qt::Key_Z, Qt::ControlModifier);
    // Makes sure that undo has worked; otherwise the "!" would still be there and the redo would
    // prove nothing.
    QCOMPARE(f->controller().text(), QStringLiteral("alpha"));
    QTest::keyClick(f->editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f->controller().text(), QStringLiteral("alpha!"));
}

// --- go to line and line comments ---

void TstEditorScreen::goToLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("caret"); // -1: unchanged

    // Three lines, starting at offsets 0, 4 and 8; the carets expected below are these starts.
    const QString text = QStringLiteral("one\ntwo\nthree");
    QTest::newRow("second line") << text << "2" << 4;
    QTest::newRow("the line count goes to the last line") << text << "3" << 8;
    QTest::newRow("surrounding spaces") << text << " 3 " << 8;
    // A number beyond the last line is ignored, not cut down to the last line.
    QTest::newRow("one more than the line count") << text << "4" << -1;
    QTest::newRow("zero") << text << "0" << -1;
    QTest::newRow("negative") << text << "-1" << -1;
    QTest::newRow("letters") << text << "abc" << -1;
    // Digits in Devanagari count like the Latin ones, and the same limit applies to them in the
    // next row.
    QTest::newRow("Devanagari digits") << text << "२" << 4;
    QTest::newRow("Devanagari digits beyond the line count") << text << "४" << -1;
    QTest::newRow("Devanagari letters") << text << "क" << -1;
    // A line feed at the end opens a second, empty line. It starts at 4, which is also the length
    // of the text.
    QTest::newRow("empty last line after a line feed") << QStringLiteral("one\n") << "2" << 4;
}

void TstEditorScreen::goToLine()
{
    QFETCH(QString, text);
    QFETCH(QString, input);
    QFETCH(int, caret);

    f->openTab(QStringLiteral("a.tvk"));
    // Offset 1 is not the start of any line, so a caret that was left alone can be told from one
    // that jumped.
    f->controller().setValue(text, 1, 1);
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(f->openDialog<GoToLineDialog>());
    QLineEdit *field = f->openDialog<GoToLineDialog>()->field();
    // The range ends at the number of line feeds plus one, so 3 for the three-line text. The first
    // number is in Devanagari digits, the last in Latin ones.
    QCOMPARE(field->placeholderText(), QStringLiteral("लाइन १ - ") + QString::number(text.count(u'\n') + 1));
    // The dialog fills in the current line, which has to go before the row's input is typed.
    field->clear();
    EditorScreenFixture::typeText(field, input);
    QTest::keyClick(field, Qt::Key_Return);
    // Enter closes the dialog for refused input too; only the caret tells the difference.
    QTRY_VERIFY(!f->openDialog<GoToLineDialog>());
    QCOMPARE(f->controller().selectionBase(), caret < 0 ? 1 : caret);
    QCOMPARE(f->controller().selectionExtent(), caret < 0 ? 1 : caret);
    // The return of the focus is only checked when the jump was made.
    if (caret >= 0)
        QTRY_VERIFY(f->editor()->hasFocus());
}

void TstEditorScreen::goToLineStartsWithCurrentLine()
{
    f->openTab(QStringLiteral("b.tvk"));
    // Offset 9 lies inside the second line, which starts at 5.
    f->controller().setSelection(9, 9);
    f->screen->showGoToLineDialog();
    QTRY_VERIFY(f->openDialog<GoToLineDialog>());
    QCOMPARE(f->openDialog<GoToLineDialog>()->field()->text(), QStringLiteral("2"));
    QVERIFY(f->clickDialogButton(QStringLiteral("जानुहोस्")));
    QTRY_VERIFY(!f->openDialog<GoToLineDialog>());
    // Confirming the suggested line still moves the caret, from within the line to its start.
    QCOMPARE(f->controller().selectionBase(), 5);
    QCOMPARE(f->controller().selectionExtent(), 5);
}

void TstEditorScreen::goToLineBringsAFarLineToTheMiddle()
{
    f->openTab(QStringLiteral("a.tvk"));
    QStringList lines;
    // Far more lines than the viewport can show, so that both jumps need scrolling.
    for (int i = 1; i <= 2000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    f->controller().setValue(lines.join(u'\n'), 0, 0);
    f->focusEditor();
    // First a long way down, then back up, so the target is approached from both sides.
    for (const int line : {1500, 20}) {
        f->screen->showGoToLineDialog();
        QTRY_VERIFY(f->openDialog<GoToLineDialog>());
        QLineEdit *field = f->openDialog<GoToLineDialog>()->field();
        field->setText(QString::number(line));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!f->openDialog<GoToLineDialog>());
        QCOMPARE(f->controller().selectionBase(), f->controller().lineStart(line));
        const int height = f->editor()->viewport()->height();
        // The caret has to lie within the middle half: in a viewport 400 high, below 100 and above
        // 300. It is awaited because the scrolling may settle after the dialog has closed.
        QTRY_VERIFY2(f->editor()->cursorRect().top() > height / 4 && f->editor()->cursorRect().bottom() < height * 3 / 4,
                     qPrintable(QStringLiteral("line %1 at %2 of %3 px").arg(line).arg(f->editor()->cursorRect().top()).arg(height)));
    }
}

void TstEditorScreen::lineCommentSelectsTheBlock()
{
    f->openTab(QStringLiteral("b.tvk"));
    f->controller().setSelection(0, 0);
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_Slash, Qt::ControlModifier);
    // Only the line with the caret gets the mark; the second line stays as it is.
    QCOMPARE(f->controller().text(), QStringLiteral("# beta\nline two"));
    QCOMPARE(f->controller().selectionBase(), 0);
    // The selection spans the whole changed line, "# beta", which is 6 units long, and leaves out
    // the line feed.
    QCOMPARE(f->controller().selectionExtent(), 6);
    // Pressed again with that selection, the key removes the mark, so commenting can be switched
    // back and forth without selecting anew.
    QTest::keyClick(f->editor(), Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(f->controller().text(), QStringLiteral("beta\nline two"));
}

QTEST_MAIN(TstEditorScreen)
#include "tst_editor_screen.moc"
