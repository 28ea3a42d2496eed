#pragma once

class ProjectService;
class QWidget;
class Theme;
struct ProjectFile;

// The rename dialog of a project entry: one field with the name, its base name
// preselected; the entry is renamed within its folder to the text exactly as
// typed, and the outcome is shown as a floating notification over context.
void showRenameDialog(QWidget *context, ProjectService &service, Theme &theme, const ProjectFile &node);

// Asks once before deleting a project entry (a folder with its contents, open
// tabs included) and shows the outcome as a floating notification over context.
void showDeleteConfirm(QWidget *context, ProjectService &service, Theme &theme, const ProjectFile &node);

// How many leading characters of the name the rename dialog preselects: the
// name without its extension; 0 for a folder or a name that begins with its
// only dot.
int renameSelectionLength(const ProjectFile &node);
