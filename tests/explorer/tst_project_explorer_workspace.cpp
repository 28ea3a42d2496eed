/*
 * Drives the whole editor screen with clicks and keys to check how the explorer, the project and
 * the editor share input. Before each test init() builds a new EditorScreenFixture with one file
 * at the root and one in a folder, and cleanup() destroys it, so no test sees another's files,
 * tabs or focus. The tests turn on two pieces of state: which node is selected in the project and
 * which widget has the focus when a key arrives.
 */
#include "editor_screen_fixture.h"
#include "features/explorer/project_explorer.h"
#include "features/project/project_tree_model.h"
#include "features/explorer/project_tree_view.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The explorer inside the workspace: its column, a click that loads the file
// into the editor, and F2 / Delete on the selected node.
class TstProjectExplorerWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void explorerFillsItsColumnAtEveryZoom();
    void clickingAFileLoadsItIntoTheEditor();
    void f2RenamesTheSelectedNode();
    void deleteAsksAboutTheSelectedNodeOutsideTheEditor();
    void deleteInTheEditorRemovesACharacterOnly();
    void keysWithoutASelectedNodeDoNothing();
    void typingAfterAClickGoesIntoTheOpenedFile();
    void pastingAfterAClickGoesIntoTheOpenedFile();
    void typingAfterAFolderClickChangesNoFile();

private:
    ProjectExplorer *explorer() const { return f->screen->findChild<ProjectExplorer *>(); }
    ProjectTreeView *tree() const { return explorer()->findChild<ProjectTreeView *>(); }
    QWidget *workspace() const { return f->screen->findChild<QWidget *>(QStringLiteral("workspace")); }
    void clickRow(const QString &relative) const
    {
        // The row must be visible, since visualRect() is empty for a row inside a collapsed
        // folder. The tests here click only the top-level rows main.tvk and src.
        const QModelIndex index = tree()->treeModel().indexForPath(f->path(relative));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
    }

    std::unique_ptr<EditorScreenFixture> f;
};

void TstProjectExplorerWorkspace::init()
{
    f = std::make_unique<EditorScreenFixture>();
    // When this check fails, Qt Test skips the test function, so the tests can rely on a complete
    // fixture.
    QVERIFY(f->setUp({{QStringLiteral("main.tvk"), "लेख(1)\n"}, {QStringLiteral("src/a.tvk"), "alpha\n"}}));
}

void TstProjectExplorerWorkspace::cleanup()
{
    f.reset();
}

void TstProjectExplorerWorkspace::explorerFillsItsColumnAtEveryZoom()
{
    QVERIFY(explorer());
    QCOMPARE(explorer()->width(), 220);
    f->zoom.setValue(2.0);
    // The width follows the zoom, 220 * 2.0 = 440. It is polled because the new layout may need
    // the event loop to run.
    QTRY_COMPARE(explorer()->width(), 440);
}

void TstProjectExplorerWorkspace::clickingAFileLoadsItIntoTheEditor()
{
    clickRow(QStringLiteral("main.tvk"));
    // The click makes the file active at once, but its text may reach the editor later, hence the
    // polling in the next check.
    QCOMPARE(f->project.activePath(), std::optional<QString>(f->path(QStringLiteral("main.tvk"))));
    QTRY_COMPARE(f->controller().text(), QStringLiteral("लेख(1)\n"));
}

void TstProjectExplorerWorkspace::f2RenamesTheSelectedNode()
{
    // No row is clicked: opening the tab is enough to give F2 a node to rename, and the key works
    // while the editor has the focus.
    f->openTab(QStringLiteral("main.tvk"));
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_F2);
    QDialog *dialog = f->openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("renameDialog"));
    auto *field = dialog->findChild<QLineEdit *>();
    // Only the name without its extension is preselected, so typing "start" replaces "main" and
    // the result is start.tvk.
    QTRY_COMPARE(field->selectedText(), QStringLiteral("main"));
    QTest::keyClicks(field, QStringLiteral("start"));
    QVERIFY(f->clickDialogButton(QStringLiteral("बदल्नुहोस्")));
    QVERIFY(QFileInfo::exists(f->path(QStringLiteral("start.tvk"))));
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("नाम बदलियो"));
}

void TstProjectExplorerWorkspace::deleteAsksAboutTheSelectedNodeOutsideTheEditor()
{
    clickRow(QStringLiteral("src"));
    QCOMPARE(f->project.selectedNode()->path, f->path(QStringLiteral("src")));
    // The focus has to be outside the editor, where Delete would remove text instead of asking
    // about the node.
    workspace()->setFocus();
    QTest::keyClick(workspace(), Qt::Key_Delete);
    QDialog *dialog = f->openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("deleteDialog"));
    QVERIFY(f->clickDialogButton(QStringLiteral("मेटाउनुहोस्")));
    // The folder is not empty, as it holds a.tvk, so the deletion has to take its content along.
    QVERIFY(!QFileInfo::exists(f->path(QStringLiteral("src"))));
    QCOMPARE(EditorScreenFixture::toastMessage(), QStringLiteral("src मेटाइयो"));
}

void TstProjectExplorerWorkspace::deleteInTheEditorRemovesACharacterOnly()
{
    f->openTab(QStringLiteral("src/a.tvk"));
    f->focusEditor();
    // An empty selection at 0 puts the caret before the first letter, so Delete turns "alpha" into
    // "lpha" and must not open the dialog.
    f->controller().setSelection(0, 0);
    QTest::keyClick(f->editor(), Qt::Key_Delete);
    QCOMPARE(f->controller().text(), QStringLiteral("lpha\n"));
    QVERIFY(!f->openDialog());
    QVERIFY(QFileInfo::exists(f->path(QStringLiteral("src/a.tvk"))));
}

void TstProjectExplorerWorkspace::keysWithoutASelectedNodeDoNothing()
{
    // This is the precondition of the test: a new project has no selected node until something is
    // clicked or opened.
    QVERIFY(!f->project.selectedNode());
    workspace()->setFocus();
    QTest::keyClick(workspace(), Qt::Key_F2);
    QTest::keyClick(workspace(), Qt::Key_Delete);
    QVERIFY(!f->openDialog());
}

void TstProjectExplorerWorkspace::typingAfterAClickGoesIntoTheOpenedFile()
{
    clickRow(QStringLiteral("main.tvk"));
    QTRY_COMPARE(f->controller().text(), QStringLiteral("लेख(1)\n"));
    // The click leaves the focus in the tree. Typing there is what moves it to the editor, and the
    // first letter must not get lost on the way.
    QCOMPARE(QApplication::focusWidget(), tree());
    QTest::keyClicks(tree(), QStringLiteral("ab"));
    QCOMPARE(f->controller().text(), QStringLiteral("abलेख(1)\n"));
    QCOMPARE(QApplication::focusWidget(), f->editor());
}

void TstProjectExplorerWorkspace::pastingAfterAClickGoesIntoTheOpenedFile()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("राख क = 1\n"));
    clickRow(QStringLiteral("main.tvk"));
    QTRY_COMPARE(f->controller().text(), QStringLiteral("लेख(1)\n"));
    // The shortcut is sent to the tree, yet the clipboard text lands at the start of the opened
    // file, before its first line.
    QTest::keyClick(tree(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f->controller().text(), QStringLiteral("राख क = 1\nलेख(1)\n"));
}

void TstProjectExplorerWorkspace::typingAfterAFolderClickChangesNoFile()
{
    clickRow(QStringLiteral("main.tvk"));
    QTRY_COMPARE(f->controller().text(), QStringLiteral("लेख(1)\n"));
    // main.tvk stays open and loaded, but the last click was on a folder, so the letters must
    // neither reach its text nor mark it as dirty.
    clickRow(QStringLiteral("src"));
    QTest::keyClicks(tree(), QStringLiteral("ab"));
    QCOMPARE(f->controller().text(), QStringLiteral("लेख(1)\n"));
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("main.tvk"))));
}

QTEST_MAIN(TstProjectExplorerWorkspace)
#include "tst_project_explorer_workspace.moc"
