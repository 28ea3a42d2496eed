#pragma once

#include "core/app_services.h"

#include <QWidget>

class CommandRegistry;
class IdeMenuBar;
class QScrollArea;
class QVBoxLayout;

namespace detail {
class ButtonRow;
class RecentProjectTile;
class SidebarItem;
} // namespace detail

// What the user sees while no project is open: the menu bar, a sidebar with
// the ways into a project, and the logo with the two main buttons above the
// five most recent projects. It never navigates to the workspace itself: the
// editor screen replaces it once the project service has opened a folder.
class WelcomeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeScreen(AppServices services, QWidget *parent = nullptr);

    QList<detail::RecentProjectTile *> recentTiles() const;
    QList<detail::SidebarItem *> sidebarItems() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class WelcomeNav { projects };

    QWidget *buildSidebar();
    QWidget *buildMainArea();
    QScrollArea *scrolling(QWidget *mainArea);
    void registerCommands();
    void rebuildRecentProjects();
    void applyTheme();

    void openProject();
    void openSamples();
    void newProject();
    void showAbout();

    AppServices m_services;
    WelcomeNav m_nav = WelcomeNav::projects;
    CommandRegistry *m_commands;
    IdeMenuBar *m_menuBar;
    QWidget *m_sidebar = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_mainColumn = nullptr;
    detail::ButtonRow *m_buttonRow = nullptr;
    QWidget *m_recentSection = nullptr;
    QVBoxLayout *m_recentTiles = nullptr;
};
