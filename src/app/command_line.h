#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ProjectService;
class QTextStream;

// "tarvik-ide [FOLDER]": the folder to open as the project at start.
namespace command_line {

// The folder named by the arguments (the program name first, as
// QCoreApplication::arguments() gives them), made absolute; nullopt when none
// is named. An argument that is not an existing folder, and any extra
// argument, is reported on errors and not used.
std::optional<QString> startupFolder(const QStringList &arguments, QTextStream &errors);

// Opens the folder named on the command line, if any, as the project.
void openStartupProject(const QStringList &arguments, ProjectService &project, QTextStream &errors);

} // namespace command_line
