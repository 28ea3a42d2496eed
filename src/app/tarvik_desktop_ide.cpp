#include "app/tarvik_desktop_ide.h"

#include "core/navigator.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "core/zoom_shortcuts.h"
#include "core/zoom_wheel_listener.h"
#include "features/workspace/editor_screen.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

TarvikDesktopIDE::TarvikDesktopIDE(QWidget *parent)
    : QMainWindow(parent)
    , m_zoom(new ZoomController(ZoomController::resetValue, this))
    , m_recentProjects(new RecentProjectsService(this))
    , m_projectService(new ProjectService(this))
    , m_theme(new Theme(*m_zoom, true, this))
    , m_navigator(new Navigator(this))
{
    setWindowTitle(QStringLiteral("तार्विक IDE"));
    resize(usualSize);
    // The screens never set the window's size; below this nothing fits at all.
    setMinimumSize(480, 360);

    // Every opened folder becomes the newest recent project.
    m_projectService->setOnProjectOpened([this](const QString &path) { m_recentProjects->add(path); });
    m_recentProjects->load();

    new ZoomWheelListener(*m_zoom, this);

    m_editorScreen = new EditorScreen(services(), m_navigator);
    new ZoomShortcuts(*m_zoom, m_editorScreen);
    m_navigator->push(m_editorScreen);
    setCentralWidget(m_navigator);
}

// The window opens in the middle of the screen, title bar included, so that
// no part of it lies under a task bar. A small laptop screen, or a large
// display scale, has less room than the usual size: the window then fills the
// screen instead of reaching past its edge, where the status bar and the
// bottom panel could not be seen.
void TarvikDesktopIDE::showFittingTheScreen()
{
    const QRect room = screen()->availableGeometry();
    const QSize withFrame = usualSize + QSize(0, titleBarAllowance);
    if (withFrame.boundedTo(room.size()) == withFrame) {
        // For a window, move() places the frame's top-left corner.
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, withFrame, room).topLeft());
        show();
        return;
    }
    resize(usualSize.boundedTo(room.size()));
    showMaximized();
}

TarvikDesktopIDE::~TarvikDesktopIDE()
{
    // The screens go before the services they use.
    delete m_navigator;
}

// Unsaved buffers are not dropped without asking: the window stays open
// unless the user chooses to go on.
void TarvikDesktopIDE::closeEvent(QCloseEvent *event)
{
    if (m_closeConfirmed || !m_editorScreen->hasUnsavedChanges()) {
        event->accept();
        return;
    }
    event->ignore();
    m_editorScreen->confirmDiscardChanges([self = QPointer(this)](bool goOn) {
        if (!goOn || !self)
            return;
        self->m_closeConfirmed = true;
        QTimer::singleShot(0, self, &QWidget::close);
    });
}

AppServices TarvikDesktopIDE::services()
{
    return {*m_projectService, *m_recentProjects, *m_zoom, *m_theme};
}
