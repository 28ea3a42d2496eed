/*
 * Shows a ProjectExplorer in a small window over a temporary folder and lets tests address its
 * rows by relative path. The constructor creates the entries, builds the widgets and, unless told
 * otherwise, opens the project; tests check ready before going on. Paths pass through path() on
 * their way to the model, the view or the service, so tests can write "/" on every platform.
 */
#pragma once

#include "core/paths.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"
#include "features/explorer/project_explorer.h"
#include "features/explorer/project_explorer_controller.h"
#include "features/project/project_service.h"
#include "features/project/project_tree_model.h"
#include "features/explorer/project_tree_view.h"
#include "project_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// A window holding a ProjectExplorer over a temporary project folder, with
// helpers that find rows by their path relative to the project.
class ExplorerFixture
{
public:
    // Entries ending in '/' are folders, the others empty files.
    explicit ExplorerFixture(const QStringList &entries, bool open = true)
        : window(std::make_unique<QWidget>())
    {
        root = QDir::toNativeSeparators(dir.path());
        for (const QString &entry : entries) {
            // path() drops the final slash, so the entry itself has to be asked whether it is a
            // folder: "src/" becomes the folder src, "a.tvk" an empty file.
            const QString full = path(entry);
            if (entry.endsWith(QLatin1Char('/')))
                QDir().mkpath(full);
            else
                project_fixture::writeBytes(full, QByteArray());
        }
        theme = new Theme(zoom, false, window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        explorer = new ProjectExplorer(service, *theme, controller, window.get());
        layout->addWidget(explorer);
        window->resize(220, 400);
        window->show();
        // The project is opened only once the window is exposed. With open set to false, ready
        // speaks for the window alone and the service has no project yet.
        ready = QTest::qWaitForWindowExposed(window.get()) && (!open || project_fixture::openAndWait(service, root));
    }

    // The project path of a relative path written with '/'; a trailing '/' is dropped.
    QString path(QString relative) const
    {
        while (relative.endsWith(QLatin1Char('/')))
            relative.chop(1);
        // "src/" and "src" give the same path, while "" and "/" both give the project folder
        // itself.
        return relative.isEmpty() ? root : paths::join(root, paths::fromTypedSlashes(relative));
    }

    ProjectTreeView *tree() const { return explorer->findChild<ProjectTreeView *>(QStringLiteral("projectTree")); }
    // Dereferences the result of tree(), so the explorer must already contain its tree; index(),
    // rowRect() and clickRow() depend on this too.
    ProjectTreeModel *model() const { return &tree()->treeModel(); }
    QModelIndex index(const QString &relative) const { return model()->indexForPath(path(relative)); }
    QRect rowRect(const QString &relative) const { return tree()->visualRect(index(relative)); }
    bool isShown(const QString &relative) const
    {
        // A row under a collapsed folder has an empty rectangle, and one scrolled away has a
        // rectangle outside the viewport. A row that is only partly visible counts as not shown.
        const QRect rect = rowRect(relative);
        return !rect.isEmpty() && tree()->viewport()->rect().contains(rect);
    }

    void clickRow(const QString &relative, Qt::MouseButton button = Qt::LeftButton) const
    {
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget. The row has to be visible, or the click misses it.
        QTest::mouseClick(tree()->viewport(), button, {}, rowRect(relative).center());
    }

    QToolButton *toolButton(const QString &name) const { return explorer->findChild<QToolButton *>(name); }
    // Looked up anew on each call, because the field belongs to the explorer; null when there is
    // none.
    QLineEdit *createField() const { return explorer->findChild<QLineEdit *>(QStringLiteral("inlineCreateField")); }

    std::optional<ProjectFile> node(const QString &relative) const
    {
        // Asks the service's file tree, not the view, so a test can tell a missing file from a row
        // that is not displayed.
        return ProjectService::findNode(service.files(), path(relative));
    }

    bool refresh() { return project_fixture::refreshAndWait(service); }

    // Waits for the rescan that a file operation started, then lets the
    // explorer's deferred work run.
    bool waitForRescan(QSignalSpy &treeChanged)
    {
        // The spy must exist before the operation starts, and signals it already holds end the
        // wait at once. Clear it between two operations.
        const bool landed = QTest::qWaitFor([&] { return !treeChanged.isEmpty(); });
        // Runs even when the wait failed; the return value tells only whether the signal came.
        QCoreApplication::processEvents();
        return landed;
    }

    static QString toastMessage()
    {
        return detail::AppToast::active() ? detail::AppToast::active()->message() : QString();
    }
    static bool toastIsError() { return detail::AppToast::active() && detail::AppToast::active()->isError(); }

    QTemporaryDir dir;
    QString root;
    bool ready = false; // the window is shown and the project open
    ZoomController zoom;
    ProjectService service;
    ProjectExplorerController controller;
    // Owns the widgets below it. It is declared after zoom, service and controller, so it is
    // destroyed before them and the explorer never outlives what it refers to.
    std::unique_ptr<QWidget> window;
    // Created with the window as parent, which deletes it; the fixture only keeps the pointer.
    Theme *theme = nullptr;
    ProjectExplorer *explorer = nullptr;
};
