/*
 * Drives the rename and delete dialogs of the explorer against real files in a temporary folder.
 * init builds the folder, the project service and a shown window anew for each test; a test then
 * opens a dialog, finds it by object name among the window's children and works it with key and
 * mouse events. Results are read from the disk, from the service's open tabs and from the toast
 * that reports success or failure. The calls that show a dialog return while it is still open,
 * which lets a test go on to use it.
 */
#include "core/paths.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"
#include "features/explorer/explorer_dialogs.h"
#include "features/project/project_file_metatype.h"
#include "features/project/project_service.h"
#include "project_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using project_fixture::nativePath;

class TstExplorerDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void renamePreselectsTheBaseName_data();
    void renamePreselectsTheBaseName();
    void renameWithUnchangedOrEmptyTextDoesNothing_data();
    void renameWithUnchangedOrEmptyTextDoesNothing();
    void enterInTheRenameFieldDoesNotConfirm();
    void renameReportsSuccess();
    void renameReportsFailure();
    void deleteClosesTheFoldersTabsAfterOneQuestion();
    void deleteCancelledKeepsEverything();
    void deleteQuestionOpensOnCancel();
    void deleteReportsFailure();

private:
    // Gives null when the window has no dialog of that name.
    QDialog *dialog(const QString &name) const { return m_window->findChild<QDialog *>(name); }
    static QPushButton *button(QDialog *dialog, const QString &name)
    {
        return dialog->findChild<QPushButton *>(name);
    }
    // Takes the entry from the service's tree, so a folder comes with its children. A path not in
    // the tree becomes a plain file entry, which is enough for a file but would be wrong for a
    // folder.
    ProjectFile node(const QString &relative) const
    {
        const std::optional<ProjectFile> found = ProjectService::findNode(m_service->files(), path(relative));
        return found ? *found : ProjectFile{paths::fileName(path(relative)), path(relative), false, {}};
    }
    QString path(const QString &relative) const { return nativePath(m_dir->path(), relative); }
    // Gives a null string when no toast is active, so a comparison with the expected message fails
    // cleanly instead of reading through a null pointer.
    static QString toast() { return detail::AppToast::active() ? detail::AppToast::active()->message() : QString(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<ProjectService> m_service;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window, so it is gone once cleanup has reset m_window; init sets it again.
    Theme *m_theme = nullptr;
};

void TstExplorerDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Written before the project is opened, so that the service finds them when it reads the
    // folder. A failed check in init makes Qt Test skip the test itself.
    for (const char *file : {"main.tvk", "LICENSE", "src/a.tvk", "src/b.tvk", "src/deep/c.tvk", "other.tvk"})
        QVERIFY(project_fixture::writeBytes(path(QString::fromLatin1(file)), "x"));
    m_zoom = std::make_unique<ZoomController>();
    m_service = std::make_unique<ProjectService>();
    m_window = std::make_unique<QWidget>();
    m_theme = new Theme(*m_zoom, false, m_window.get());
    m_window->resize(600, 400);
    m_window->show();
    // The focus and selection checks need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(project_fixture::openAndWait(*m_service, QDir::toNativeSeparators(m_dir->path())));
}

void TstExplorerDialogs::cleanup()
{
    // The order matters: the window takes its dialogs and the theme with it, and these were given
    // the service and the zoom controller. The folder goes last, when the service no longer
    // exists.
    m_window.reset();
    m_service.reset();
    m_zoom.reset();
    m_dir.reset();
}

void TstExplorerDialogs::renamePreselectsTheBaseName_data()
{
    QTest::addColumn<ProjectFile>("entry");
    QTest::addColumn<QString>("selected");
    // These entries need not exist on disk, as the dialog is shown and rejected without renaming.
    const auto file = [](const QString &name) { return ProjectFile{name, paths::join(QStringLiteral("p"), name), false, {}}; };
    QTest::newRow("main.tvk") << file(QStringLiteral("main.tvk")) << QStringLiteral("main");
    // Without a dot the whole name is selected.
    QTest::newRow("LICENSE") << file(QStringLiteral("LICENSE")) << QStringLiteral("LICENSE");
    // The one dot stands first, so there is no base name before it and nothing is selected.
    QTest::newRow(".gitignore") << file(QStringLiteral(".gitignore")) << QString();
    // The last dot counts, so "a.test" is selected and ".tvk" is kept.
    QTest::newRow("two dots") << file(QStringLiteral("a.test.tvk")) << QStringLiteral("a.test");
    // For a folder a dot does not mark a suffix, and nothing is selected.
    QTest::newRow("folder") << ProjectFile{QStringLiteral("src.old"), QStringLiteral("p/src.old"), true, {}}
                            << QString();
}

void TstExplorerDialogs::renamePreselectsTheBaseName()
{
    QFETCH(ProjectFile, entry);
    QFETCH(QString, selected);
    showRenameDialog(m_window.get(), *m_service, *m_theme, entry);
    QDialog *rename = dialog(QStringLiteral("renameDialog"));
    QVERIFY(rename && rename->isVisible());
    QCOMPARE(rename->windowTitle(), QStringLiteral("नाम बदल्नुहोस्"));
    auto *field = rename->findChild<QLineEdit *>(QStringLiteral("renameField"));
    QCOMPARE(field->text(), entry.name);
    QTRY_VERIFY(field->hasFocus());
    // Needed most by the rows that expect no selection: these would pass at once, before the
    // dialog had a chance to select anything.
    QCoreApplication::processEvents(); // the selection follows the first frame
    QTRY_COMPARE(field->selectedText(), selected);
    // Without a selection QLineEdit reports a start of -1, so the check is left out.
    if (!selected.isEmpty())
        QCOMPARE(field->selectionStart(), 0);
    rename->reject();
}

void TstExplorerDialogs::renameWithUnchangedOrEmptyTextDoesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unchanged") << QStringLiteral("main.tvk");
    QTest::newRow("empty") << QString();
}

// Confirming closes the dialog in both cases, but the file stays and no toast appears, neither of
// success nor of failure.
void TstExplorerDialogs::renameWithUnchangedOrEmptyTextDoesNothing()
{
    QFETCH(QString, text);
    showRenameDialog(m_window.get(), *m_service, *m_theme, node(QStringLiteral("main.tvk")));
    QDialog *rename = dialog(QStringLiteral("renameDialog"));
    rename->findChild<QLineEdit *>()->setText(text);
    QTest::mouseClick(button(rename, QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(!rename->isVisible());
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
    // Also requires that no toast from an earlier test is still active.
    QVERIFY(!detail::AppToast::active());
}

void TstExplorerDialogs::enterInTheRenameFieldDoesNotConfirm()
{
    showRenameDialog(m_window.get(), *m_service, *m_theme, node(QStringLiteral("main.tvk")));
    QDialog *rename = dialog(QStringLiteral("renameDialog"));
    auto *field = rename->findChild<QLineEdit *>();
    // A new, valid name, so a confirm by Return would rename main.tvk and show in the checks
    // below.
    field->setText(QStringLiteral("x.tvk"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(rename->isVisible());
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
    QTest::mouseClick(button(rename, QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(!rename->isVisible());
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
}

void TstExplorerDialogs::renameReportsSuccess()
{
    // Opened beforehand to see that the tab's path follows the rename.
    m_service->openTab(node(QStringLiteral("src/a.tvk")));
    showRenameDialog(m_window.get(), *m_service, *m_theme, node(QStringLiteral("src/a.tvk")));
    QDialog *rename = dialog(QStringLiteral("renameDialog"));
    auto *field = rename->findChild<QLineEdit *>();
    // Typing replaces the selection, so the keys must wait until the base name is selected; sent
    // earlier they could end up elsewhere in the name.
    QTRY_COMPARE(field->selectedText(), QStringLiteral("a"));
    QTest::keyClicks(field, QStringLiteral("renamed")); // replaces the base name, keeps .tvk
    QTest::mouseClick(button(rename, QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/renamed.tvk"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src/a.tvk"))));
    QCOMPARE(m_service->openFiles().first().path, path(QStringLiteral("src/renamed.tvk")));
    QCOMPARE(toast(), QStringLiteral("नाम बदलियो"));
    // active() is not null here: the comparison above would have ended the test.
    QVERIFY(!detail::AppToast::active()->isError());
}

void TstExplorerDialogs::renameReportsFailure()
{
    showRenameDialog(m_window.get(), *m_service, *m_theme, node(QStringLiteral("main.tvk")));
    QDialog *rename = dialog(QStringLiteral("renameDialog"));
    // Another file already has this name, so the rename must fail and leave both files in place.
    rename->findChild<QLineEdit *>()->setText(QStringLiteral("other.tvk"));
    QTest::mouseClick(button(rename, QStringLiteral("confirmButton")), Qt::LeftButton);
    QCOMPARE(toast(), QStringLiteral("नाम बदल्न सकिएन"));
    QVERIFY(detail::AppToast::active()->isError());
    QCOMPARE(project_fixture::readBytes(path(QStringLiteral("other.tvk"))), QByteArray("x"));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
}

void TstExplorerDialogs::deleteClosesTheFoldersTabsAfterOneQuestion()
{
    m_service->openTab(node(QStringLiteral("src/a.tvk")));
    m_service->openTab(node(QStringLiteral("src/deep/c.tvk")));
    // Differs from the "x" on disk, which makes the tab of a nested file dirty before its folder
    // is deleted.
    m_service->setBuffer(path(QStringLiteral("src/deep/c.tvk")), QStringLiteral("unsaved"));
    QVERIFY(m_service->isDirty(path(QStringLiteral("src/deep/c.tvk"))));
    // Lies outside src, so its tab must be the one that remains.
    m_service->openTab(node(QStringLiteral("main.tvk")));

    showDeleteConfirm(m_window.get(), *m_service, *m_theme, node(QStringLiteral("src")));
    QDialog *confirm = dialog(QStringLiteral("deleteDialog"));
    QVERIFY(confirm && confirm->isVisible());
    QCOMPARE(confirm->windowTitle(), QStringLiteral("मेटाउने पुष्टि"));
    QCOMPARE(confirm->findChild<QLabel *>(QStringLiteral("deleteQuestion"))->text(),
             QStringLiteral("के तपाईं \"src\" मेटाउन चाहनुहुन्छ?"));
    QTest::mouseClick(button(confirm, QStringLiteral("confirmButton")), Qt::LeftButton);

    QVERIFY(!confirm->isVisible());
    // The closed dialog may still be a child of the window, so a hidden one is accepted. A second
    // visible question about the unsaved tab would fail here.
    QVERIFY(!m_window->findChild<QDialog *>(QString(), Qt::FindChildrenRecursively) ||
            !m_window->findChild<QDialog *>()->isVisible());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("src"))));
    // Both tabs under src are closed, the one in the nested folder included.
    QCOMPARE(m_service->openFiles().size(), 1);
    QCOMPARE(m_service->openFiles().first().path, path(QStringLiteral("main.tvk")));
    QCOMPARE(toast(), QStringLiteral("src मेटाइयो"));
    QVERIFY(!detail::AppToast::active()->isError());
}

void TstExplorerDialogs::deleteCancelledKeepsEverything()
{
    showDeleteConfirm(m_window.get(), *m_service, *m_theme, node(QStringLiteral("main.tvk")));
    QDialog *confirm = dialog(QStringLiteral("deleteDialog"));
    QTest::mouseClick(button(confirm, QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
    QVERIFY(!detail::AppToast::active());
}

void TstExplorerDialogs::deleteQuestionOpensOnCancel()
{
    showDeleteConfirm(m_window.get(), *m_service, *m_theme, node(QStringLiteral("main.tvk")));
    QDialog *confirm = dialog(QStringLiteral("deleteDialog"));
    // Focus arrives through the event loop, so the check is retried until Cancel has it.
    QTRY_COMPARE(QApplication::focusWidget(), button(confirm, QStringLiteral("cancelButton")));
    // Space presses the focused button, so a hasty key press closes the question and keeps the
    // file.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!confirm->isVisible());
    QVERIFY(QFileInfo::exists(path(QStringLiteral("main.tvk"))));
}

void TstExplorerDialogs::deleteReportsFailure()
{
    // Built by hand because no such file was written: the deletion has nothing to remove and must
    // report an error.
    const ProjectFile gone{QStringLiteral("gone.tvk"), path(QStringLiteral("gone.tvk")), false, {}};
    showDeleteConfirm(m_window.get(), *m_service, *m_theme, gone);
    QTest::mouseClick(button(dialog(QStringLiteral("deleteDialog")), QStringLiteral("confirmButton")), Qt::LeftButton);
    QCOMPARE(toast(), QStringLiteral("gone.tvk मेटाउन सकिएन"));
    QVERIFY(detail::AppToast::active()->isError());
}

// Creates the QApplication that the widgets need.
QTEST_MAIN(TstExplorerDialogs)
#include "tst_explorer_dialogs.moc"
