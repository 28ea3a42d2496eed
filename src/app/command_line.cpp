/*
 * Picks the project folder out of the command-line arguments and hands it to the project service.
 * A bad argument yields a message and no folder, so starting up goes on either way.
 */
#include "app/command_line.h"

#include "features/project/project_service.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace command_line {

std::optional<QString> startupFolder(const QStringList &arguments, QTextStream &errors)
{
    const QStringList given = arguments.mid(1);
    // Past this check arguments has at least two entries, so both first() calls below are valid.
    if (given.isEmpty())
        return std::nullopt;
    const QString program = QFileInfo(arguments.first()).completeBaseName();
    for (const QString &extra : given.mid(1))
        errors << program << ": only one folder can be opened; ignoring \"" << extra << "\"\n";

    const QString &argument = given.first();
    const QFileInfo info(argument);
    std::optional<QString> folder;
    if (!info.exists())
        errors << program << ": \"" << argument << "\" does not exist; starting on the welcome screen\n";
    else if (!info.isDir())
        errors << program << ": \"" << argument << "\" is not a folder; starting on the welcome screen\n";
    else
        folder = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    // Pushes the messages out now instead of leaving them in the stream's buffer.
    errors.flush();
    return folder;
}

void openStartupProject(const QStringList &arguments, ProjectService &project, QTextStream &errors)
{
    if (const std::optional<QString> folder = startupFolder(arguments, errors))
        project.openProject(*folder);
}

} // namespace command_line
