/*
 * Drives an editor screen through a temporary project and checks that a tab comes back as it was
 * left after a switch, a close, a rename or the loss of its editor widget. The state tests mostly
 * follow one path: editActiveTab makes an edit and records a TabState, the tab is put out of sight
 * and brought back, and expectState compares. Both helpers work on whichever tab is active, so the
 * right tab must be shown before they are called. The remaining tests cover what reaches the disk
 * and the editor for CR LF text, text that opens read-only and a file read in the background.
 */
#include "editor_screen_fixture.h"

#include "features/project/text_buffer.h"
#include "features/workspace/editor_status_bar.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>

using project_fixture::readBytes;
using project_fixture::writeBytes;

namespace {

// Gives "alpha = 1\n", "alpha = 2\n" and so on. The last line also ends in a newline, so an editor
// shows one more, empty, block than count.
QByteArray numberedLines(const QByteArray &name, int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += name + " = " + QByteArray::number(i) + "\n";
    return text;
}

// What a tab must get back when it is shown again.
struct TabState
{
    QString text;
    // The fixed end of the selection; extent is the end that moves with the caret. Extent may be
    // the smaller one, as in 100 to 90, so the pair also records the direction.
    int base = -1;
    int extent = -1;
    int scroll = 0;
};

} // namespace

// Each open tab keeps its own document and editor: caret, selection, scroll
// position and undo history survive switching, closing and renaming.
class TstEditorScreenTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachTabKeepsItsState_data();
    void eachTabKeepsItsState();
    void closedAndReopenedTabKeepsItsState();
    void closedAndReopenedTabKeepsItsSidewaysScroll();
    void tabWhoseEditorWentKeepsItsState();
    void renamedFileKeepsItsState();
    void crlfFileEndTypeAndSave();
    void textWithStandInsOpensReadOnly();
    void largeFileArrivesWhileTheWindowStaysUsable();

private:
    // Types in the active tab, then leaves a selection and a scroll position.
    TabState editActiveTab(const QString &typed, int base, int extent, int scroll);
    void expectState(const TabState &state);

    std::unique_ptr<EditorScreenFixture> f;
};

void TstEditorScreenTabs::initTestCase()
{
    // Sends the standard settings and data locations to test directories, so a run leaves the
    // user's own files alone. It has to come before any code asks for those paths.
    QStandardPaths::setTestModeEnabled(true);
}

void TstEditorScreenTabs::init()
{
    // Runs before each test function and each data row, so edits, open tabs and files from one
    // case cannot reach the next. Both files need 400 lines to leave room for scrolling and for
    // the offsets used below, up to 3000.
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("a.tvk"), numberedLines("alpha", 400)},
                      {QStringLiteral("b.tvk"), numberedLines("beta", 400)}}));
}

void TstEditorScreenTabs::cleanup()
{
    f.reset();
}

// Collapses the selection to base first, so typing inserts there and replaces nothing. The
// selection is set before the scroll position, because moving the caret may scroll the view. The
// returned scroll is read back from the bar, which clamps values outside its range.
TabState TstEditorScreenTabs::editActiveTab(const QString &typed, int base, int extent, int scroll)
{
    f->focusEditor();
    f->controller().setSelection(base, base);
    EditorScreenFixture::typeText(f->editor(), typed);
    f->controller().setSelection(base, extent);
    f->editor()->verticalScrollBar()->setValue(scroll);
    return TabState{f->controller().text(), base, extent, f->editor()->verticalScrollBar()->value()};
}

// Compares the controller and the widget's own cursor, so the two cannot drift apart unnoticed.
// Undo and redo come last because they may move the caret and the view; afterwards only the text
// is known to match the state again. A failed check leaves just this helper, and the calling test
// goes on, though it is marked as failed.
void TstEditorScreenTabs::expectState(const TabState &state)
{
    QCOMPARE(f->controller().text(), state.text);
    QCOMPARE(f->controller().selectionBase(), state.base);
    QCOMPARE(f->controller().selectionExtent(), state.extent);
    QCOMPARE(f->editor()->textCursor().anchor(), state.base);
    QCOMPARE(f->editor()->textCursor().position(), state.extent);
    QCOMPARE(f->editor()->verticalScrollBar()->value(), state.scroll);
    // The typing is still there to undo.
    f->screen->dispatchEditIntent(EditorScreen::EditIntent::undo);
    QVERIFY(f->controller().text() != state.text);
    f->screen->dispatchEditIntent(EditorScreen::EditIntent::redo);
    QCOMPARE(f->controller().text(), state.text);
}

void TstEditorScreenTabs::eachTabKeepsItsState_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab strip click") << "click";
    QTest::newRow("Ctrl+Tab") << "Ctrl+Tab";
    QTest::newRow("opening the file again") << "open";
}

void TstEditorScreenTabs::eachTabKeepsItsState()
{
    QFETCH(QString, how);
    f->openTab(QStringLiteral("a.tvk"));
    // The typed string is three UTF-16 units long, so the selection from 2000 to 2010 covers it
    // and the seven units after it.
    const TabState a = editActiveTab(QStringLiteral("क्ष"), 2000, 2010, 150);
    // With a scroll of 0 the later comparison would also pass for a tab that had simply been reset
    // to the top.
    QVERIFY(a.scroll > 0);
    f->openTab(QStringLiteral("b.tvk"));
    // The tab opened second must start fresh, with neither the selection nor the scroll position
    // of the first.
    QVERIFY(!f->controller().hasValidSelection());
    QCOMPARE(f->editor()->verticalScrollBar()->value(), 0);
    // A backward selection: the anchor stays at 100 and the caret ends at 90, an order that must
    // survive too.
    const TabState b = editActiveTab(QStringLiteral("zz"), 100, 90, 40);

    if (how == QStringLiteral("click"))
        f->screen->switchToTab(f->path(QStringLiteral("a.tvk")));
    else if (how == QStringLiteral("Ctrl+Tab"))
        QTest::keyClick(f->editor(), Qt::Key_Tab, Qt::ControlModifier);
    else
        f->openTab(QStringLiteral("a.tvk"));
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("a.tvk")));
    expectState(a);

    f->screen->switchToTab(f->path(QStringLiteral("b.tvk")));
    expectState(b);
}

void TstEditorScreenTabs::closedAndReopenedTabKeepsItsState()
{
    f->openTab(QStringLiteral("a.tvk"));
    const TabState a = editActiveTab(QStringLiteral("x"), 3000, 2990, 200);
    f->openTab(QStringLiteral("b.tvk"));
    f->screen->closeTab(f->path(QStringLiteral("a.tvk")));
    QCOMPARE(f->project.openFiles().size(), 1);
    // Closing removes the tab but not the unsaved edit: the project still counts the file as
    // dirty, and the reopened tab shows that text and not the one on disk.
    QVERIFY(f->project.isDirty(f->path(QStringLiteral("a.tvk"))));

    f->openTab(QStringLiteral("a.tvk"));
    expectState(a);
}

// Typed past the right edge, the view scrolled sideways with the caret in
// sight: opened again, the tab shows the same place.
void TstEditorScreenTabs::closedAndReopenedTabKeepsItsSidewaysScroll()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    f->controller().setSelection(0, 0);
    // One UTF-16 unit per letter, so the caret ends at position 200, which is checked again after
    // reopening.
    EditorScreenFixture::typeText(f->editor(), QString(200, u'क'));
    const int sideways = f->editor()->horizontalScrollBar()->value();
    QVERIFY(sideways > 0);
    f->openTab(QStringLiteral("b.tvk"));
    f->screen->closeTab(f->path(QStringLiteral("a.tvk")));

    f->openTab(QStringLiteral("a.tvk"));
    QCOMPARE(f->editor()->horizontalScrollBar()->value(), sideways);
    QCOMPARE(f->editor()->textCursor().position(), 200);
}

// With more tabs open than editors are kept, the tab shown longest ago loses
// its editor, not its state.
void TstEditorScreenTabs::tabWhoseEditorWentKeepsItsState()
{
    f->openTab(QStringLiteral("a.tvk"));
    const TabState a = editActiveTab(QStringLiteral("ज्ञ"), 1500, 1520, 120);
    // A QPointer turns null when its object is destroyed, which lets the test see that the editor
    // is really gone.
    const QPointer<CodeEditor> editorOfA = f->editor();
    f->openTab(QStringLiteral("b.tvk"));
    const TabState b = editActiveTab(QStringLiteral("q"), 40, 40, 10);
    const QPointer<CodeEditor> editorOfB = f->editor();
    // Opens as many further tabs as editors are kept, which pushes out a, the tab shown longest
    // ago. Going back to b on even rounds keeps it recent; without that it would be next in line
    // after a.
    for (int i = 0; i < EditorScreen::keptEditors; ++i) {
        const QString name = QStringLiteral("more%1.tvk").arg(i);
        QVERIFY(writeBytes(f->path(name), numberedLines("gamma", 50)));
        f->openTab(name);
        // Shown again and again, b keeps its editor throughout.
        if (i % 2 == 0)
            f->screen->switchToTab(f->path(QStringLiteral("b.tvk")));
    }
    QVERIFY(!editorOfA);

    // This tab needs a new editor, so its text, selection, scroll and undo steps must all have
    // been held outside the old widget.
    f->screen->switchToTab(f->path(QStringLiteral("a.tvk")));
    expectState(a);
    f->screen->switchToTab(f->path(QStringLiteral("b.tvk")));
    QCOMPARE(f->editor(), editorOfB.data());
    expectState(b);
}

void TstEditorScreenTabs::renamedFileKeepsItsState()
{
    f->openTab(QStringLiteral("a.tvk"));
    const TabState a = editActiveTab(QStringLiteral("y"), 500, 505, 30);
    CodeEditor *editor = f->editor();
    f->openTab(QStringLiteral("b.tvk"));

    // The rename happens while another tab is active, so the state has to follow the file to its
    // new path without the tab being shown.
    QVERIFY(f->project.renameFile(f->path(QStringLiteral("a.tvk")), f->path(QStringLiteral("renamed.tvk"))));
    f->screen->switchToTab(f->path(QStringLiteral("renamed.tvk")));

    QCOMPARE(f->editor(), editor);
    QVERIFY(f->project.isDirty(f->path(QStringLiteral("renamed.tvk"))));
    expectState(a);
    // Saving must write to the new path. The expected bytes are those of a.text because
    // expectState ended with a redo.
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(f->path(QStringLiteral("renamed.tvk"))), a.text.toUtf8());
}

// The End key stops before the line's CR LF, the column counts no CR, and
// the typed letter is saved in front of an intact CR LF.
void TstEditorScreenTabs::crlfFileEndTypeAndSave()
{
    QVERIFY(writeBytes(f->path(QStringLiteral("c.tvk")), "लेख(\"क\")\r\nराख x = 9\r\n"));
    f->openTab(QStringLiteral("c.tvk"));
    f->focusEditor();
    f->controller().setSelection(0, 0);
    QTest::keyClick(f->editor(), Qt::Key_End);
    // The first line has eight UTF-16 units before its CR LF, and columns count from 1, so the end
    // is column 9; counting the CR would give 10.
    QCOMPARE(f->screen->findChild<EditorStatusBar *>()->positionText(), QStringLiteral("Ln 1, Col 9"));
    QTest::keyClicks(f->editor(), QStringLiteral("9"));
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(f->path(QStringLiteral("c.tvk"))), QByteArray("लेख(\"क\")9\r\nराख x = 9\r\n"));
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("c.tvk"))));
}

void TstEditorScreenTabs::textWithStandInsOpensReadOnly()
{
    // U+FDD3 is a Unicode noncharacter that UTF-8 can still encode. The file must open read-only
    // with a notice naming it, and a save must fail with a message and leave the bytes as they
    // were.
    const QByteArray bytes = QStringLiteral("लेख(\"").toUtf8() + QString(QChar(0xFDD3)).toUtf8() + "\")\n";
    QVERIFY(writeBytes(f->path(QStringLiteral("odd.tvk")), bytes));
    f->openTab(QStringLiteral("odd.tvk"));
    QVERIFY(f->editor()->isReadOnly());
    const QLabel *notice = f->screen->findChild<QLabel *>(QStringLiteral("fileNotice"));
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("U+FDD3")));
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("फाइल सुरक्षित गर्न सकिएन"));
    QCOMPARE(readBytes(f->path(QStringLiteral("odd.tvk"))), bytes);
}

void TstEditorScreenTabs::largeFileArrivesWhileTheWindowStaysUsable()
{
    const QByteArray bytes = numberedLines("राख मान", 20000);
    // The 20000 lines come to 548894 bytes. Should the threshold be raised above that, this check
    // fails before the test could pass without a background read.
    QVERIFY(bytes.size() > ProjectService::readInBackgroundBytes);
    QVERIFY(writeBytes(f->path(QStringLiteral("big.tvk")), bytes));
    f->openTab(QStringLiteral("big.tvk"));
    const QLabel *notice = f->screen->findChild<QLabel *>(QStringLiteral("fileNotice"));
    // Checked before the event loop runs again, while the text is still on its way and the editor
    // must refuse typing.
    QVERIFY(f->editor()->isReadOnly());
    QVERIFY(notice->isVisible());

    // Waiting here processes events, so the loaded text can be delivered; the wait gives up after
    // 30 seconds.
    QVERIFY(QTest::qWaitFor([&] { return !f->editor()->isReadOnly(); }, 30000));
    QVERIFY(!notice->isVisible());
    // 20000 newlines make 20001 blocks, the last one empty.
    QCOMPARE(f->editor()->document()->blockCount(), 20001);
    QCOMPARE(f->controller().text().toUtf8(), bytes);
    // Filling the document from disk must not count as an edit.
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("big.tvk"))));
    // The text arriving did not carry the caret along: it is still at the
    // top, where the view is, and typing goes there.
    QCOMPARE(f->editor()->textCursor().position(), 0);
    QCOMPARE(f->editor()->verticalScrollBar()->value(), 0);
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("x"));
    QVERIFY(f->controller().text().startsWith(QStringLiteral("xराख मान = 1\n")));
}

QTEST_MAIN(TstEditorScreenTabs)
#include "tst_editor_screen_tabs.moc"
