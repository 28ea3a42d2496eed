#pragma once

class ProjectService;
class RecentProjectsService;
class Theme;
class ZoomController;

// The long-lived services that the root owns for the whole run, handed by
// reference to the views that need them.
struct AppServices
{
    ProjectService &project;
    RecentProjectsService &recent;
    ZoomController &zoom;
    Theme &theme;
};
