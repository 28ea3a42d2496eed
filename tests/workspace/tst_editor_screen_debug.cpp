/*
 * Drives the whole editor screen through key presses and checks what a debug session does to it:
 * breakpoints, the execution line, the variables panel, the console and the tool bar. A typical
 * test puts the caret on a line, sets a breakpoint with F9, starts or continues with F6 and steps
 * with F10, waiting for each new stop before it looks at the document's line marks. Shift+F5 ends
 * a session, and F5 runs without debugging. Each test gets a new fixture and an empty breakpoint
 * store, and the debugger runs as a real separate process.
 */
#include "debug_support.h"
#include "editor_screen_fixture.h"
#include "process_probe.h"

#include "features/debug/breakpoint_store.h"
#include "features/debug/debug_console.h"
#include "features/debug/debug_session.h"
#include "features/debug/debug_side_panel.h"
#include "features/debug/variables_model.h"
#include "features/editor/line_marks.h"
#include "features/run/bottom_panel.h"
#include "features/workspace/editor_tool_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextBlock>
#include <QToolButton>

using namespace debug_support;

namespace {

// Line numbers matter below.
const QByteArray loop = "राख जम्मा = 0\n"     // 1
                        "राख क = 1\n"          // 2
                        "जबसम्म क <= 3\n"      // 3
                        "    जम्मा = जम्मा + क\n" // 4
                        "    क = क + 1\n"      // 5
                        "अन्त्य\n"              // 6
                        "लेख जम्मा\n";         // 7

// The condition stays true, so this program ends only when it is stopped. Tests that need one
// still running use it.
const QByteArray endless = "राख क = 0\nजबसम्म सत्य\n    क = क + 1\nअन्त्य\n";

const QByteArray failing = "राख स = [1, 2]\nराख i = 5\nलेख स[i]\n";

// First step of the paths given to valueOf and isChanged; the program's variables are looked up
// beneath it.
const QString globals = QStringLiteral("विश्वव्यापी चलहरू");

} // namespace

// Qt Test calls the private slots itself: initTestCase once, then init and cleanup around each
// test. Helpers therefore belong in the plain private section, or they would be run as tests.
class TstEditorScreenDebug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void breakpointMovesWithEditsAndIsKept();
    void placedBreakpointMovesAndIsKept();
    void steppingMovesTheLineAndUpdatesTheVariables();
    void stopEndsTheSession();
    void onlyTarvikSourcesAreDebugged();
    void stoppedInAnotherTabOpensIt();
    void closedTabKeepsItsBreakpoints();
    void runtimeErrorStopsAtItsLine();
    void debuggerThatDiesIsToldOnce();
    void runAndDebugWaitForEachOther();

private:
    // Receives the run and debug keys, while F9 and typed text go to the editor. It is searched
    // for on each call because one test replaces the screen, which would leave a stored pointer
    // dangling.
    QWidget *workspace() const { return f->screen->findChild<QWidget *>(QStringLiteral("workspace")); }
    // Marks belong to a document, so the result follows the current tab. Call it again after
    // switching tabs, and only while an editor is open, since the pointer is dereferenced.
    LineMarks &marks() const { return LineMarks::of(*f->editor()->document()); }
    DebugSession &session() const { return f->screen->debugSession(); }
    void caretToLine(int line) const;
    bool pressAndStop(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    // Empty between tests; init builds it and cleanup destroys it.
    std::unique_ptr<EditorScreenFixture> f;
};

void TstEditorScreenDebug::initTestCase()
{
    // Has to come before any path is asked for: it sends Qt's standard locations to test
    // directories, away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here keeps all the tests from running.
    QVERIFY(realTarvikIsBuilt());
    putRealTarvikFirstOnPath();
}

void TstEditorScreenDebug::init()
{
    // The store is a file that outlives the fixture, so it is deleted before the new one is built.
    // Otherwise the breakpoints of one test could turn up in the next.
    QFile::remove(BreakpointStore::storageFile());
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("loop.tvk"), loop},
                      {QStringLiteral("endless.tvk"), endless},
                      {QStringLiteral("failing.tvk"), failing},
                      {QStringLiteral("notes.txt"), "क = 1\n"}}));
    f->openTab(QStringLiteral("loop.tvk"));
    // The editor may appear some time after the tab is opened; focusing it needs it to exist.
    QTRY_VERIFY(f->editor());
    f->focusEditor();
}

void TstEditorScreenDebug::cleanup()
{
    // Qt Test calls this after a failed test too, so the screen and its session don't live on into
    // the next one.
    f.reset();
}

void TstEditorScreenDebug::caretToLine(int line) const
{
    const int offset = f->editor()->document()->findBlockByNumber(line - 1).position();
    f->controller().setSelection(offset, offset);
}

// Presses a key that should lead to a stop and waits for it; false means that none came. Use a
// plain keyClick where the program is expected to run on or end.
bool TstEditorScreenDebug::pressAndStop(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Read before the key press, which may already change the session.
    const int before = session().stopCount();
    QTest::keyClick(workspace(), key, modifiers);
    // The state is read after the key press. If the session still reports the old stop, the count
    // to wait for is one higher, so 2 becomes 3; once it has left that stop, the count stays 2.
    return waitForStop(session(), before + (session().state() == DebugState::stopped ? 1 : 0));
}

void TstEditorScreenDebug::breakpointMovesWithEditsAndIsKept()
{
    caretToLine(4);
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QCOMPARE(marks().breakpointLines(), QList<int>{4});
    // Two lines typed above it.
    caretToLine(1);
    // Each pass pushes the original first line down by one, taking the breakpoint from 4 to 5 and
    // then to 6.
    for (const QString &line : {QStringLiteral("# एक"), QStringLiteral("# दुई")}) {
        EditorScreenFixture::typeText(f->editor(), line);
        QTest::keyClick(f->editor(), Qt::Key_Return);
    }
    QCOMPARE(marks().breakpointLines(), QList<int>{6});
    QCOMPARE(f->editor()->document()->findBlockByNumber(5).text(), QStringLiteral("    जम्मा = जम्मा + क"));

    // Another tab and back: the breakpoint is where it was.
    f->openTab(QStringLiteral("endless.tvk"));
    // The other document has marks of its own, and none are set.
    QTRY_VERIFY(marks().breakpointLines().isEmpty());
    f->openTab(QStringLiteral("loop.tvk"));
    QTRY_COMPARE(marks().breakpointLines(), QList<int>{6});

    // Saved, then the IDE starts again on the same project.
    QTest::keyClick(workspace(), Qt::Key_S, Qt::ControlModifier);
    // The old screen is destroyed first. Assigning the new one directly would build it while the
    // old one was still alive.
    f->screen.reset();
    // The project and the other services stay in the fixture, so the open tab comes back without
    // another openTab.
    f->screen = std::make_unique<EditorScreen>(AppServices{f->project, f->recent, f->zoom, f->theme});
    f->screen->resize(1200, 800);
    f->screen->show();
    f->screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->screen.get()));
    QTRY_VERIFY(f->editor());
    QTRY_COMPARE(marks().breakpointLines(), QList<int>{6});
    // F9 again removes it, for good.
    caretToLine(6);
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QVERIFY(marks().breakpointLines().isEmpty());
    // The stored list must be empty as well, or the breakpoint would return with the next screen.
    QVERIFY(f->screen->breakpoints().lines(f->path(QStringLiteral("loop.tvk"))).isEmpty());
}

// A breakpoint on a line without a statement moves to the line the debugger
// placed it on, in the editor and in the stored breakpoints.
void TstEditorScreenDebug::placedBreakpointMovesAndIsKept()
{
    caretToLine(6); // the loop's end
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 7);
    QCOMPARE(marks().breakpointLines(), QList<int>{7});
    QCOMPARE(f->screen->breakpoints().lines(f->path(QStringLiteral("loop.tvk"))), QList<int>{7});
}

void TstEditorScreenDebug::steppingMovesTheLineAndUpdatesTheVariables()
{
    caretToLine(4);
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 4);
    QVERIFY(f->editor()->visibleGutterRows().at(3).execution);
    auto *panel = f->screen->findChild<DebugSidePanel *>();
    QVERIFY(panel && panel->isVisible());
    QVERIFY(f->screen->findChild<EditorToolBar *>()->button(QStringLiteral("step_overButton"))->isVisible());
    VariablesModel &variables = *panel->variablesModel();
    QTRY_COMPARE(valueOf(variables, {globals, QStringLiteral("क")}), QStringLiteral("1"));
    QCOMPARE(valueOf(variables, {globals, QStringLiteral("जम्मा")}), QStringLiteral("0"));

    QVERIFY(pressAndStop(Qt::Key_F10));
    QCOMPARE(marks().executionLine(), 5);
    QTRY_COMPARE(valueOf(variables, {globals, QStringLiteral("जम्मा")}), QStringLiteral("1"));
    QVERIFY(isChanged(variables, {globals, QStringLiteral("जम्मा")}));
    QVERIFY(!isChanged(variables, {globals, QStringLiteral("क")}));
    // The line that ran shows its values.
    QTRY_COMPARE(marks().noteLine(), 4);
    QCOMPARE(marks().noteText(), QStringLiteral("जम्मा = 1, क = 1"));

    QVERIFY(pressAndStop(Qt::Key_F10));
    QCOMPARE(marks().executionLine(), 3);
    QTRY_COMPARE(valueOf(variables, {globals, QStringLiteral("क")}), QStringLiteral("2"));
    QVERIFY(isChanged(variables, {globals, QStringLiteral("क")}));
    // Waiting for the new text makes sure that the line checked next isn't read from the note of
    // the previous step.
    QTRY_COMPARE(marks().noteText(), QStringLiteral("क = 2"));
    QCOMPARE(marks().noteLine(), 5);

    // F6 goes on to the breakpoint's next round.
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 4);
    // Zero means no note: continuing clears the one left by the last step.
    QCOMPARE(marks().noteLine(), 0);
    // Second round, stopped before the addition: क is 2, but जम्मा keeps the 1 from the first
    // round.
    QTRY_COMPARE(valueOf(variables, {globals, QStringLiteral("जम्मा")}), QStringLiteral("1"));
}

void TstEditorScreenDebug::stopEndsTheSession()
{
    f->openTab(QStringLiteral("endless.tvk"));
    // Waits for the new tab's text, so that the keys below don't act on the previous document.
    QTRY_VERIFY(f->editor()->document()->toPlainText().startsWith(QStringLiteral("राख क = 0")));
    // Without a breakpoint the program stops before its first statement.
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 1);
    QCOMPARE(f->screen->bottomTab(), BottomPanelTab::debugConsole);
    // With no breakpoint in an endless loop no further stop will come, so this waits for the
    // running state instead.
    QTest::keyClick(workspace(), Qt::Key_F6);
    QTRY_COMPARE(session().state(), DebugState::running);
    QCOMPARE(marks().executionLine(), 0);
    // Taken while the session is alive, to follow the process after the session has ended.
    const qint64 adapter = session().adapterProcessId();
    QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);
    // The session is idle as soon as the key is handled, while the process may need longer to exit
    // and gets a timeout.
    QCOMPARE(session().state(), DebugState::idle);
    QTRY_VERIFY_WITH_TIMEOUT(!processIsAlive(adapter), timeoutMs);
    QVERIFY(!f->screen->findChild<DebugSidePanel *>()->isVisible());
    QVERIFY(!f->screen->findChild<EditorToolBar *>()->button(QStringLiteral("step_overButton"))->isVisible());
    auto *console = f->screen->findChild<DebugConsole *>();
    QTRY_VERIFY(console->outputView()->toPlainText().endsWith(QStringLiteral("डिबग सत्र रोकियो\n")));
}

void TstEditorScreenDebug::onlyTarvikSourcesAreDebugged()
{
    f->openTab(QStringLiteral("notes.txt"));
    QTRY_VERIFY(f->editor()->document()->toPlainText().startsWith(QStringLiteral("क = 1")));
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QVERIFY(marks().breakpointLines().isEmpty());
    // The refusal is immediate: a message is shown and the session never leaves idle.
    QTest::keyClick(workspace(), Qt::Key_F6);
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("डिबग गर्नका लागि .tvk फाइल चयन गर्नुहोस्"));
    QCOMPARE(session().state(), DebugState::idle);
}

void TstEditorScreenDebug::stoppedInAnotherTabOpensIt()
{
    caretToLine(5);
    QTest::keyClick(f->editor(), Qt::Key_F9);
    QVERIFY(pressAndStop(Qt::Key_F6));
    f->openTab(QStringLiteral("endless.tvk"));
    QTRY_COMPARE(f->project.activePath(), std::optional<QString>(f->path(QStringLiteral("endless.tvk"))));
    // The execution line is a mark in the other document, so this tab shows none.
    QCOMPARE(marks().executionLine(), 0);
    QVERIFY(pressAndStop(Qt::Key_F10));
    QCOMPARE(f->project.activePath(), std::optional<QString>(f->path(QStringLiteral("loop.tvk"))));
    QCOMPARE(marks().executionLine(), 3);
    QCOMPARE(marks().breakpointLines(), QList<int>{5});
}

void TstEditorScreenDebug::closedTabKeepsItsBreakpoints()
{
    const QString path = f->path(QStringLiteral("loop.tvk"));
    caretToLine(4);
    QTest::keyClick(f->editor(), Qt::Key_F9);
    caretToLine(1);
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("# नयाँ"));
    QTest::keyClick(f->editor(), Qt::Key_Return);
    f->project.closeTab(path);
    QTRY_VERIFY(!f->editor());
    f->openTab(QStringLiteral("loop.tvk"));
    QTRY_VERIFY(f->editor());
    QCOMPARE(marks().breakpointLines(), QList<int>{5});
    // F6 saves the unsaved line first: the program stops where the dot is.
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 5);
    QCOMPARE(f->screen->breakpoints().lines(path), QList<int>{5});
}

void TstEditorScreenDebug::runtimeErrorStopsAtItsLine()
{
    f->openTab(QStringLiteral("failing.tvk"));
    QTRY_VERIFY(f->editor()->document()->toPlainText().startsWith(QStringLiteral("राख स")));
    QVERIFY(pressAndStop(Qt::Key_F6));
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 3);
    auto *panel = f->screen->findChild<DebugSidePanel *>();
    QCOMPARE(panel->statusLabel()->text(), QStringLiteral("त्रुटिमा रोकिएको"));
    QTRY_COMPARE(valueOf(*panel->variablesModel(), {globals, QStringLiteral("i")}), QStringLiteral("5"));
    auto *console = f->screen->findChild<DebugConsole *>();
    QTRY_VERIFY(console->text().contains(QStringLiteral("त्रुटिमा रोकियो: ")));
    // Going on ends the program as a run would.
    QTest::keyClick(workspace(), Qt::Key_F10);
    QTRY_COMPARE_WITH_TIMEOUT(session().state(), DebugState::idle, timeoutMs);
    QTRY_VERIFY(console->text().endsWith(QStringLiteral("प्रोग्राम सकियो (निकास कोड 1)\n")));
    QCOMPARE(marks().executionLine(), 0);
}

void TstEditorScreenDebug::debuggerThatDiesIsToldOnce()
{
    QVERIFY(pressAndStop(Qt::Key_F6));
    // Ends the debugger from outside while the program is stopped, so the session has to notice by
    // itself and clear the panel and the execution line.
    killProcess(session().adapterProcessId());
    QTRY_COMPARE_WITH_TIMEOUT(session().state(), DebugState::idle, timeoutMs);
    auto *console = f->screen->findChild<DebugConsole *>();
    QTRY_COMPARE(console->text().count(QStringLiteral("बीचमै बन्द भयो")), 1);
    QVERIFY(!f->screen->findChild<DebugSidePanel *>()->isVisible());
    QCOMPARE(marks().executionLine(), 0);
    // F6 starts a new session.
    QVERIFY(pressAndStop(Qt::Key_F6));
    QCOMPARE(marks().executionLine(), 1);
}

// Both print into the debug console. The tool bar's buttons keep their places
// while a session runs: a double click on the debug button must not land its
// second click on another button.
void TstEditorScreenDebug::runAndDebugWaitForEachOther()
{
    const QString busy = QStringLiteral("अर्को प्रोग्राम चलिरहेको छ");
    auto *toolBar = f->screen->findChild<EditorToolBar *>();
    QToolButton *debugButton = toolBar->button(QStringLiteral("debugButton"));
    QToolButton *runButton = toolBar->button(QStringLiteral("runButton"));
    // Both places are noted before the session starts, as the reference for the comparison below.
    const QRect debugPlace = debugButton->geometry();
    const QRect runPlace = runButton->geometry();
    QVERIFY(pressAndStop(Qt::Key_F6));
    QTRY_COMPARE(debugButton->geometry(), debugPlace);
    QCOMPARE(runButton->geometry(), runPlace);
    QVERIFY(debugButton->isVisible());
    // Disabled but still visible, so it keeps its space in the bar.
    QVERIFY(!debugButton->isEnabled());

    QTest::keyClick(workspace(), Qt::Key_F5);
    QCOMPARE(EditorScreenFixture::toastMessage(), busy);
    // The tool tip tells whether a run is active; unchanged, it shows that F5 started nothing.
    QCOMPARE(runButton->toolTip(), QStringLiteral("चलाउनुहोस्"));
    auto *console = f->screen->findChild<DebugConsole *>();
    QVERIFY(console->isVisible());
    QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(session().state(), DebugState::idle);
    QVERIFY(debugButton->isEnabled());

    // The endless program makes sure that the run is still going when F6 is pressed.
    f->openTab(QStringLiteral("endless.tvk"));
    QTRY_VERIFY(f->editor()->document()->toPlainText().startsWith(QStringLiteral("राख क = 0")));
    QTest::keyClick(workspace(), Qt::Key_F5);
    QTRY_COMPARE(runButton->toolTip(), QStringLiteral("रोक्नुहोस्"));
    QTest::keyClick(workspace(), Qt::Key_F6);
    QCOMPARE(EditorScreenFixture::toastMessage(), busy);
    QCOMPARE(session().state(), DebugState::idle);
    // Shift+F5 ends a plain run too; the tool tip changes back once the run is over.
    QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(runButton->toolTip(), QStringLiteral("चलाउनुहोस्"), timeoutMs);
}

QTEST_MAIN(TstEditorScreenDebug)
#include "tst_editor_screen_debug.moc"
