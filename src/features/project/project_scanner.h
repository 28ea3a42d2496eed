#pragma once

#include "features/project/project_file.h"

#include <QSet>
#include <QString>

// Turns a folder into its project tree, blocking (callers run it off the UI
// thread). A link counts as what it points at; a link that leads back into a
// folder being scanned is listed as an empty folder instead of being entered.
class ProjectScanner
{
public:
    static QList<ProjectFile> scan(const QString &folder);

    // Hidden entries and the usual build-output and dependency folders.
    static bool isSkipped(const QString &name);

private:
    QList<ProjectFile> scanFolder(const QString &folder, const QString &canonicalFolder);

    // Canonical paths of the folders on the way down to the one being scanned.
    QSet<QString> m_ancestors;
};
