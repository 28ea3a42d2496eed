/*
 * Builds the main window: it creates the shared services, links opened projects to the recent list
 * and puts a home page into the navigator. services() hands the same objects to other code.
 */
#include "core/tarvik_desktop_ide.h"

#include "core/navigator.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "core/zoom_shortcuts.h"
#include "core/zoom_wheel_listener.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QLabel>

// Members are initialised in the order of their declaration, so m_zoom must be declared before
// m_theme, which dereferences it.
TarvikDesktopIDE::TarvikDesktopIDE(QWidget *parent)
    : QMainWindow(parent)
    , m_zoom(new ZoomController(ZoomController::resetValue, this))
    , m_recentProjects(new RecentProjectsService(this))
    , m_projectService(new ProjectService(this))
    , m_theme(new Theme(*m_zoom, true, this))
    , m_navigator(new Navigator(this))
{
    setWindowTitle(QStringLiteral("तार्विक IDE"));
    resize(1280, 800);

    // Every opened folder becomes the newest recent project.
    m_projectService->setOnProjectOpened([this](const QString &path) { m_recentProjects->add(path); });
    m_recentProjects->load();

    new ZoomWheelListener(*m_zoom, this);

    auto *home = new QLabel(QStringLiteral("तार्विक IDE"), m_navigator);
    home->setAlignment(Qt::AlignCenter);
    new ZoomShortcuts(*m_zoom, home);
    // As the only page, home makes canPop() false until another one is pushed.
    m_navigator->push(home);
    setCentralWidget(m_navigator);
}

TarvikDesktopIDE::~TarvikDesktopIDE() = default;

AppServices TarvikDesktopIDE::services()
{
    return {*m_projectService, *m_recentProjects, *m_zoom, *m_theme};
}
