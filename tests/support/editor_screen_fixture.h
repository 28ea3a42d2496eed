/*
 * Builds an EditorScreen with real services over a temporary folder, and offers shortcuts for
 * opening tabs, focusing the editor and clicking through dialogs. setUp() must succeed before
 * anything that goes through screen is used: it writes the files, opens the project, and then
 * creates and activates the window.
 */
#pragma once

#include "core/app_services.h"
#include "core/file_dialogs.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"
#include "features/editor/code_editor.h"
#include "features/workspace/editor_screen.h"
#include "features/editor/highlight_controller.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"
#include "project_fixture.h"
#include "type_text.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A shown, active EditorScreen over a small project folder on disk.
class EditorScreenFixture
{
public:
    QTemporaryDir dir;
    ZoomController zoom;
    Theme theme{zoom};
    ProjectService project;
    RecentProjectsService recent;
    // Declared last so that it is destroyed first, while the services and the theme it refers to
    // still exist. The folder, declared first, is removed last.
    std::unique_ptr<EditorScreen> screen;

    // The picker is set for the whole process, so the replacement from setUp() must not outlive
    // the fixture.
    ~EditorScreenFixture() { core::setFolderPicker({}); }

    bool setUp(const QMap<QString, QByteArray> &files)
    {
        // Answers every request for a folder with "none chosen", so no real dialog can open and
        // block a test.
        core::setFolderPicker([](QWidget *, const QString &, const QString &) { return std::nullopt; });
        // The files go to disk before the project is opened, so that opening it finds them.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!project_fixture::writeBytes(path(it.key()), it.value()))
                return false;
        }
        if (!project_fixture::openAndWait(project, root()))
            return false;
        screen = std::make_unique<EditorScreen>(AppServices{project, recent, zoom, theme});
        screen->resize(1200, 800);
        screen->show();
        screen->activateWindow();
        // Waits for the window to be active and not only visible, because keyboard focus depends
        // on it. False from any step means the fixture is not usable, and after an early one
        // screen is still null.
        return QTest::qWaitForWindowActive(screen.get());
    }

    QString root() const { return QDir::toNativeSeparators(dir.path()); }
    QString path(const QString &relative) const { return project_fixture::nativePath(dir.path(), relative); }

    void openTab(const QString &relative)
    {
        // The name is the part after the last slash: "src/main.tvk" gives "main.tvk", and a path
        // without a slash is used whole.
        project.openTab(ProjectFile{relative.section(QLatin1Char('/'), -1), path(relative), false, {}});
    }

    HighlightController &controller() const { return screen->editorController(); }
    CodeEditor *editor() const { return screen->codeEditor(); }

    void focusEditor() const
    {
        editor()->setFocus(Qt::OtherFocusReason);
        // Focus may arrive only after some events, so this keeps checking instead of testing once.
        QTRY_VERIFY(editor()->hasFocus());
    }

    // The open dialog of the given type, or nullptr.
    template <typename Dialog = QDialog>
    Dialog *openDialog() const
    {
        for (Dialog *dialog : screen->findChildren<Dialog *>()) {
            // A closed dialog can remain a child of the screen, so existence alone does not mean
            // that it is open.
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Clicks the button with that text in the open dialog.
    bool clickDialogButton(const QString &text) const
    {
        QDialog *dialog = openDialog();
        if (!dialog)
            return false;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The text must match exactly, including any "&" that marks a shortcut key.
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                // Returns right after the click, which may close the dialog, so the button list is
                // not used again.
                return true;
            }
        }
        return false;
    }

    static void typeText(QWidget *widget, const QString &text) { test_typing::typeText(widget, text); }

    static QString toastMessage()
    {
        // No toast and a toast with an empty message both give an empty string.
        const auto *toast = detail::AppToast::active();
        return toast ? toast->message() : QString();
    }
};
