/*
 * Tests creating files and folders from the explorer: a row with a text field opens in the tree, a
 * name is typed, and the result is checked on disk, in the model and in the toast. A creation
 * starts from a header button, a request through the controller or the chip's context menu, and
 * the model's createParent() tells which folder it targets, or is empty when no row is open. An
 * accepted name leads to a rescan, so tests that look at the new rows connect a treeChanged spy
 * before submitting and wait on it. Rejected names must leave the row open.
 */
#include "explorer_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

// The inline creation row, the controller channel and the context menus of the explorer.
class TstProjectExplorerCreate : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void blankTextCancelsSilently();
    void forbiddenCharacterInAFileNameShowsItsMessage_data();
    void forbiddenCharacterInAFileNameShowsItsMessage();
    void trailingSlashNames_data();
    void trailingSlashNames();
    void nestedFileOpensTheFoldersOnItsWay();
    void existingNameKeepsTheRowOpen();
    void escapeClosesTheRow();
    void typedTextAndFocusSurviveARescan();
    void aSecondStartMovesTheRow();
    void headerCreatesInTheSelectedFolder();
    void creationInAClosedFolderIsShownFirst();
    void hiddenNamesAreCreatedAndTold_data();
    void hiddenNamesAreCreatedAndTold();
    void controllerRequestIsConsumedOnce();
    void nodeMenuOpensTheRenameDialog();
    void rootMenuOfTheChipStartsAFolderCreation();

private:
    // Searches by object name on each call and returns null if the label does not exist.
    static QLabel *errorLabel(const ExplorerFixture &f)
    {
        return f.explorer->findChild<QLabel *>(QStringLiteral("inlineCreateError"));
    }
    // Types a name into the creation row as a user would and presses Return. True means only that
    // the keys were sent, not that the name was accepted, so callers check the outcome themselves.
    // False means the field did not get the focus within the default wait.
    static bool submit(ExplorerFixture &f, const QString &text)
    {
        if (!QTest::qWaitFor([&] { return f.createField() && f.createField()->hasFocus(); }))
            return false;
        // Empties the field first, so text left from an earlier attempt cannot become part of the
        // name. The field is looked up again for each step and is not used after Return, which may
        // close the row.
        f.createField()->clear();
        QTest::keyClicks(f.createField(), text);
        QTest::keyClick(f.createField(), Qt::Key_Return);
        return true;
    }
};

// Qt Test calls this after each test and each data row. The active toast is reachable
// process-wide, so one left behind could be taken for the next test's result, and deleting it
// directly removes it before that test starts.
void TstProjectExplorerCreate::cleanup()
{
    if (detail::AppToast::active())
        delete detail::AppToast::active();
}

void TstProjectExplorerCreate::blankTextCancelsSilently()
{
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);
    // Nothing is selected in a fresh project, so the header button falls back to the root.
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.root));
    QVERIFY(submit(f, QStringLiteral("   ")));
    QVERIFY(!f.model()->createParent());
    // The model drops the row at once but the field goes away later, so this check polls while the
    // one above does not.
    QTRY_VERIFY(!f.createField());
    QVERIFY(!detail::AppToast::active());
    // The listing has to be unchanged, which rules out a file whose name is made of blanks.
    QCOMPARE(QDir(f.root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("a.tvk")});
}

void TstProjectExplorerCreate::forbiddenCharacterInAFileNameShowsItsMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("colon") << QStringLiteral("a:b.tvk");
    QTest::newRow("question mark") << QStringLiteral("a?.tvk");
    QTest::newRow("star") << QStringLiteral("*.tvk");
    QTest::newRow("double quote") << QStringLiteral("\"a\".tvk");
    QTest::newRow("angle brackets") << QStringLiteral("<a>.tvk");
    // Here the first component is valid and the second is not, so the test can tell whether the
    // whole name is checked before any folder is made.
    QTest::newRow("bar, in the last component") << QStringLiteral("dir/a|b.tvk");
}

void TstProjectExplorerCreate::forbiddenCharacterInAFileNameShowsItsMessage()
{
    QFETCH(QString, name);
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);
    QVERIFY(submit(f, name));
    QLabel *error = errorLabel(f);
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("फाइल नाममा अमान्य क्यारेक्टर छ"));
    // The rejected text stays with the focus in the field, so it can be corrected without typing
    // it again.
    QCOMPARE(f.createField()->text(), name);
    QVERIFY(f.createField()->hasFocus());
    // Matters for the "dir/a|b.tvk" row: a refused name must not leave its parent folder behind on
    // disk.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("dir"))));
    // The row grew to show the message, below the field.
    QTRY_VERIFY(f.tree()->visualRect(f.model()->createRowIndex()).height() > f.rowRect(QStringLiteral("a.tvk")).height());

    // The message belongs to the rejected text, so the first edit hides it without waiting for
    // another Return.
    QTest::keyClick(f.createField(), Qt::Key_X);
    QVERIFY(!error->isVisible());
}

void TstProjectExplorerCreate::trailingSlashNames_data()
{
    // The typed name is the same in both rows, so the button pressed is the only thing that
    // decides between a file and a folder.
    QTest::addColumn<bool>("isFile");
    QTest::newRow("file") << true;
    QTest::newRow("folder") << false;
}

void TstProjectExplorerCreate::trailingSlashNames()
{
    QFETCH(bool, isFile);
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(isFile ? QStringLiteral("newFileButton") : QStringLiteral("newFolderButton")),
                      Qt::LeftButton);
    // Connected before the name is submitted, because a rescan signalled earlier than the spy
    // would leave the wait below without its event.
    QSignalSpy rescans(&f.service, &ProjectService::treeChanged);
    QVERIFY(submit(f, QStringLiteral("src/util/")));
    QVERIFY(QFileInfo(f.path(QStringLiteral("src"))).isDir());
    // The trailing slash does not turn a file into a folder. From "src/util/" the file button
    // makes a file named util inside src, and the folder button makes a folder there.
    QCOMPARE(QFileInfo(f.path(QStringLiteral("src/util"))).isFile(), isFile);
    QCOMPARE(QFileInfo(f.path(QStringLiteral("src/util"))).isDir(), !isFile);
    QVERIFY(!f.model()->createParent());
    // The new rows exist in the tree only after this rescan, so index lookups have to come after
    // it.
    QVERIFY(f.waitForRescan(rescans));
    // The folder the name passed through is open; a new folder itself is not.
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("src"))));
    QVERIFY(!f.model()->isExpanded(f.path(QStringLiteral("src/util"))));
    QVERIFY(f.isShown(QStringLiteral("src/util")));
    // Creating an entry does not select it, whichever kind it is.
    QVERIFY(!f.service.selectedNode());
}

void TstProjectExplorerCreate::nestedFileOpensTheFoldersOnItsWay()
{
    ExplorerFixture f({QStringLiteral("F/old.tvk"), QStringLiteral("G/")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("F")); // selects F and opens it
    f.clickRow(QStringLiteral("F")); // closes it again, still selected
    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);
    // A closed folder is still the target as long as it is selected.
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("F"))));
    QSignalSpy rescans(&f.service, &ProjectService::treeChanged);
    QVERIFY(submit(f, QStringLiteral("x/y/z.tvk")));
    QVERIFY(QFileInfo(f.path(QStringLiteral("F/x/y/z.tvk"))).isFile());
    QVERIFY(f.waitForRescan(rescans));
    // The target folder and both folders made from the name have to be open, or the new file's row
    // would be out of sight. G, checked below, shows that unrelated folders are left as they were.
    for (const QString &folder : {QStringLiteral("F"), QStringLiteral("F/x"), QStringLiteral("F/x/y")})
        QVERIFY2(f.tree()->isExpanded(f.index(folder)), qPrintable(folder));
    QVERIFY(f.isShown(QStringLiteral("F/x/y/z.tvk")));
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("G"))));
}

void TstProjectExplorerCreate::existingNameKeepsTheRowOpen()
{
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);
    QVERIFY(submit(f, QStringLiteral("a.tvk")));
    QCOMPARE(errorLabel(f)->text(), QStringLiteral("बनाउन सकिएन"));
    QVERIFY(errorLabel(f)->isVisible());
    // A refusal changes none of the row's state: the target folder, the text and the focus all
    // stay, so another name can be tried straight away.
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.root));
    QCOMPARE(f.createField()->text(), QStringLiteral("a.tvk"));
    QVERIFY(f.createField()->hasFocus());
}

void TstProjectExplorerCreate::escapeClosesTheRow()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk")});
    QVERIFY(f.ready);
    // The controller names the folder itself, so this path does not depend on what is selected in
    // the tree.
    f.controller.createFolderIn(f.path(QStringLiteral("src")));
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    QTest::keyClicks(f.createField(), QStringLiteral("new"));
    // Losing the focus changes nothing.
    f.tree()->setFocus();
    QVERIFY(f.createField()->isVisible());
    // The key is sent straight to the field, which no longer has the focus after the line above
    // moved it to the tree.
    QTest::keyClick(f.createField(), Qt::Key_Escape);
    QVERIFY(!f.model()->createParent());
    QTRY_VERIFY(!f.createField());
    // The typed "new" must leave nothing on disk, which shows that neither losing the focus nor
    // Escape submits it.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("src/new"))));
}

void TstProjectExplorerCreate::typedTextAndFocusSurviveARescan()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk"), QStringLiteral("b.tvk")});
    QVERIFY(f.ready);
    f.controller.createFileIn(f.path(QStringLiteral("src")));
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    QTest::keyClicks(f.createField(), QStringLiteral("half"));
    // The pointer is kept to prove that the same widget lives through the rebuild. A replacement
    // field with copied text would fail the comparison.
    QLineEdit *field = f.createField();
    // "0.tvk" sorts before "a.tvk", so the rescan pushes the creation row down by one while the
    // field is in use.
    QVERIFY(project_fixture::writeBytes(f.path(QStringLiteral("src/0.tvk")), {}));
    QVERIFY(f.refresh());
    QCoreApplication::processEvents();
    QCOMPARE(f.createField(), field);
    QCOMPARE(field->text(), QStringLiteral("half"));
    QVERIFY(field->hasFocus());
    // Still below the folder's entries, which now include the new file.
    const QRect row = f.tree()->visualRect(f.model()->createRowIndex());
    // QRect::bottom() is the last pixel inside the rectangle. A row with top 52 and height 26 has
    // bottom 77, so the row directly below it starts at 78.
    QCOMPARE(row.top(), f.rowRect(QStringLiteral("src/a.tvk")).bottom() + 1);
    // The field sits in a container placed over the row, and that container has to move along when
    // the row moves.
    QCOMPARE(field->parentWidget()->geometry().top(), row.top());
}

void TstProjectExplorerCreate::aSecondStartMovesTheRow()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk"), QStringLiteral("b.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    QTest::keyClicks(f.createField(), QStringLiteral("lost"));

    f.controller.createFolderIn(f.path(QStringLiteral("src")));
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("src"))));
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    // The text typed for the first creation is dropped, not carried into the new folder.
    QVERIFY(f.createField()->text().isEmpty());
    // Below the open folder's children, above b.tvk.
    const QRect row = f.tree()->visualRect(f.model()->createRowIndex());
    QVERIFY(row.bottom() < f.rowRect(QStringLiteral("b.tvk")).top());
    QCOMPARE(row.top(), f.rowRect(QStringLiteral("src/a.tvk")).bottom() + 1);
    // mapTo() needs the viewport to be an ancestor of the field, so the test first waits until the
    // field belongs to the fixture's window.
    QTRY_COMPARE(f.createField()->window(), f.window.get());
    QVERIFY(f.createField()->mapTo(f.tree()->viewport(), QPoint(0, 0)).y() >= row.top());
}

void TstProjectExplorerCreate::headerCreatesInTheSelectedFolder()
{
    ExplorerFixture f({QStringLiteral("outer/inner/a.tvk")});
    QVERIFY(f.ready);
    f.clickRow(QStringLiteral("outer"));
    f.clickRow(QStringLiteral("outer/inner"));
    f.clickRow(QStringLiteral("outer")); // hides inner, but outer is now selected
    QTest::mouseClick(f.toolButton(QStringLiteral("newFolderButton")), Qt::LeftButton);
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("outer"))));
    // The third click had closed outer, so starting the creation must have opened it again to make
    // the row visible.
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("outer"))));
}

void TstProjectExplorerCreate::creationInAClosedFolderIsShownFirst()
{
    // Forty folders above it: outer's rows lie below the visible part.
    QStringList entries;
    // Forty rows of 26 px take 1040 px, which keeps outer out of sight while the view is at the
    // top.
    for (int i = 0; i < 40; ++i)
        entries.append(QStringLiteral("a%1/").arg(i, 2, 10, QLatin1Char('0')));
    entries.append(QStringLiteral("outer/inner/a.tvk"));
    ExplorerFixture f(entries);
    QVERIFY(f.ready);
    // A click needs the row on screen, so the view goes to the end first and returns to the top
    // once the selection is made.
    f.tree()->scrollToBottom();
    f.clickRow(QStringLiteral("outer"));
    f.clickRow(QStringLiteral("outer/inner")); // inner is selected
    QTest::mouseClick(f.toolButton(QStringLiteral("collapseAllButton")), Qt::LeftButton);
    f.tree()->scrollToTop();
    QCoreApplication::processEvents();
    // Confirms the starting point: the selected folder is hidden inside a closed one, so opening
    // outer/inner alone would not be enough to show the creation row.
    QVERIFY(!f.tree()->isExpanded(f.index(QStringLiteral("outer"))));

    QTest::mouseClick(f.toolButton(QStringLiteral("newFileButton")), Qt::LeftButton);

    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("outer/inner"))));
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("outer"))));
    QVERIFY(f.tree()->isExpanded(f.index(QStringLiteral("outer/inner"))));
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    // The row the keys go to is on screen.
    QTRY_VERIFY(f.createField()->isVisible()
                && f.tree()->viewport()->rect().contains(
                    QRect(f.createField()->mapTo(f.tree()->viewport(), QPoint(0, 0)), f.createField()->size())));
}

void TstProjectExplorerCreate::hiddenNamesAreCreatedAndTold_data()
{
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<QString>("name");

    // The rows cover three ways for an entry to be hidden: its name starts with a dot, its own
    // name is on the hidden list, or it has an ordinary name but lies in a hidden folder.
    QTest::newRow("a dot file") << true << ".gitignore";
    QTest::newRow("a build-output folder") << false << "dist";
    QTest::newRow("a file in a folder named build") << true << "build/main.tvk";
}

void TstProjectExplorerCreate::hiddenNamesAreCreatedAndTold()
{
    QFETCH(bool, isFile);
    QFETCH(QString, name);
    ExplorerFixture f({QStringLiteral("a.tvk")});
    QVERIFY(f.ready);
    QTest::mouseClick(f.toolButton(isFile ? QStringLiteral("newFileButton") : QStringLiteral("newFolderButton")),
                      Qt::LeftButton);

    QVERIFY(submit(f, name));

    // The disk is checked instead of the tree, because the scan leaves these entries out and no
    // row would appear for them.
    QVERIFY(QFileInfo::exists(f.path(name)));
    QVERIFY(!f.model()->createParent());
    // The toast shows the path with the platform's separators, so on Windows "build/main.tvk" is
    // looked for as "build\main.tvk".
    QVERIFY(f.toastMessage().contains(QDir::toNativeSeparators(name)));
    QVERIFY(f.toastMessage().contains(QStringLiteral("लुकाइन्छ")));
    // The creation succeeded, so the message has to be a notice and not an error.
    QVERIFY(!f.toastIsError());
}

void TstProjectExplorerCreate::controllerRequestIsConsumedOnce()
{
    ExplorerFixture f({QStringLiteral("src/a.tvk")});
    QVERIFY(f.ready);
    f.controller.createFileIn(f.path(QStringLiteral("src")));
    QCOMPARE(f.model()->createParent(), std::optional<QString>(f.path(QStringLiteral("src"))));
    // The explorer takes the request while createFileIn() is still running, and taking it clears
    // it. A request left pending could start the same creation again.
    QVERIFY(!f.controller.takeRequest());
    QTRY_VERIFY(f.createField() && f.createField()->hasFocus());
    // The hint differs between files and folders, which shows that the request kept its kind on
    // the way.
    QCOMPARE(f.createField()->placeholderText(), QStringLiteral("नयाँ फाइल (जस्तै: मुख्य.tvk, LICENSE, README.md)"));
}

void TstProjectExplorerCreate::nodeMenuOpensTheRenameDialog()
{
    ExplorerFixture f({QStringLiteral("main.tvk")});
    QVERIFY(f.ready);
    // The press alone opens the menu, so no release is sent.
    QTest::mousePress(f.tree()->viewport(), Qt::RightButton, {}, f.rowRect(QStringLiteral("main.tvk")).center());
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget *menu = QApplication::activePopupWidget();
    // Menu entries are found by object name, which keeps the test independent of their displayed
    // text.
    auto *rename = menu->findChild<QPushButton *>(QStringLiteral("rename"));
    QVERIFY(rename);
    QVERIFY(menu->findChild<QPushButton *>(QStringLiteral("delete")));
    QTest::mouseClick(rename, Qt::LeftButton);
    QTRY_VERIFY(f.window->findChild<QDialog *>(QStringLiteral("renameDialog")));
    // Closes the dialog without renaming, so it is not left open when the fixture is destroyed.
    f.window->findChild<QDialog *>(QStringLiteral("renameDialog"))->reject();
}

void TstProjectExplorerCreate::rootMenuOfTheChipStartsAFolderCreation()
{
    ExplorerFixture f({});
    QVERIFY(f.ready);
    QToolButton *chip = f.toolButton(QStringLiteral("createFileChip"));
    // A context menu event carries the local and the global position, and both have to describe
    // the same point on the chip.
    QContextMenuEvent event(QContextMenuEvent::Mouse, chip->rect().center(), chip->mapToGlobal(chip->rect().center()));
    QApplication::sendEvent(chip, &event);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto *folder = QApplication::activePopupWidget()->findChild<QPushButton *>(QStringLiteral("new_folder"));
    QVERIFY(folder);
    QTest::mouseClick(folder, Qt::LeftButton);
    // The chosen entry takes effect through the event loop, so the target folder is polled for.
    QTRY_COMPARE(f.model()->createParent(), std::optional<QString>(f.root));
    // The window's focus goes to the field (the window itself is active again once the menu is gone).
    QTRY_VERIFY(f.createField() && f.window->focusWidget() == f.createField());
    QCOMPARE(f.createField()->placeholderText(), QStringLiteral("नयाँ फोल्डर (जस्तै: फोल्डर/उपफोल्डर)"));
    // The chip's page has to give way to the tree, which holds the creation row even in an empty
    // project.
    QCOMPARE(f.explorer->findChild<QStackedWidget *>()->currentWidget(), f.tree());
}

// This source has its own main function, so it builds into a test program of its own and shares no
// process state with other tests.
QTEST_MAIN(TstProjectExplorerCreate)
#include "tst_project_explorer_create.moc"
