#pragma once

class ProjectService;
class QWidget;

// Writes and opens the sample project, then tells the user, in the window of
// context, how many sample files they had edited and were kept, or which one
// could not be written.
void openSampleProject(QWidget *context, ProjectService &project);
