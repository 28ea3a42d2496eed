#pragma once

#include "core/app_services.h"

#include <QMainWindow>

class EditorScreen;
class Navigator;
class ProjectService;
class RecentProjectsService;
class Theme;
class ZoomController;

// The root of the interface: owns the shared services for the whole run, the
// dark theme, the zoom listeners and the page stack with the home screen.
class TarvikDesktopIDE : public QMainWindow
{
    Q_OBJECT

public:
    explicit TarvikDesktopIDE(QWidget *parent = nullptr);
    ~TarvikDesktopIDE() override;

    // Shows the window at its usual size, or maximized where the screen is
    // smaller than that.
    void showFittingTheScreen();

    AppServices services();
    Navigator &navigator() { return *m_navigator; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static constexpr QSize usualSize{1280, 800};
    // The height a window manager's title bar may add above the window.
    static constexpr int titleBarAllowance = 40;

    ZoomController *m_zoom;
    RecentProjectsService *m_recentProjects;
    ProjectService *m_projectService;
    Theme *m_theme;
    Navigator *m_navigator;
    EditorScreen *m_editorScreen;
    bool m_closeConfirmed = false;
};
