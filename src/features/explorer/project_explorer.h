#pragma once

#include "features/project/project_file_metatype.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class InlineCreateRow;
class ProjectExplorerController;
class ProjectService;
class ProjectTreeModel;
class ProjectTreeView;
class QKeyEvent;
class QLabel;
class QStackedWidget;
class QToolButton;
class Theme;

// The explorer panel at the left of the workspace: a header with the home and
// explorer tabs and the tool row, and a body that shows no project, an empty
// project, or the project tree. It keeps its own view state (open folders,
// hovered row, the file last scrolled to, the inline creation) and reads
// everything else from ProjectService.
class ProjectExplorer : public QWidget
{
    Q_OBJECT

public:
    ProjectExplorer(ProjectService &service, Theme &theme, ProjectExplorerController &controller,
                    QWidget *parent = nullptr);
    ~ProjectExplorer() override;

signals:
    void openFileRequested(const ProjectFile &node); // after a click on a file row opened its tab
    void goHomeRequested();                           // the home tab
    void typedForOpenFile(const QKeyEvent &event);    // typed or pasted after a click opened a file

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    void applyTheme();

    void onTreeChanged();
    void onSelectionChanged();
    void onControllerRequest();
    void onRowClicked(const QModelIndex &index);
    void updateBody();
    QString createTargetDir() const;

    void scheduleReveal();
    void revealSelection();

    void startCreate(const QString &parent, bool isFile);
    void commitCreate(const QString &text);
    void cancelCreate();
    void failCreate(const QString &error);
    void expandAncestors(const QString &path);

    void showFileContextMenu(const ProjectFile &node, const QPoint &position);
    void showRootContextMenu();
    void moveFile(const ProjectFile &node, const QString &targetDir);

    ProjectService &m_service;
    Theme &m_theme;
    ProjectExplorerController &m_controller;
    ProjectTreeModel *m_model;
    QWidget *m_header = nullptr;
    QWidget *m_toolRow = nullptr;
    QLabel *m_projectName = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_noProjectPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_loadingPage = nullptr;
    ProjectTreeView *m_tree = nullptr;
    QPointer<InlineCreateRow> m_createRow;
    QPointer<QWidget> m_focusBeforeCreate;  // gets the keys back when the row closes
    QString m_lastRevealedPath;
    bool m_revealScheduled = false;
    std::vector<std::function<void()>> m_themeAppliers; // re-apply zoomed metrics
};
