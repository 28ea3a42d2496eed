#pragma once

#include <QList>
#include <QString>

// One node of the project tree, and also the record of an open tab. Nodes are
// values: a rescan builds new ones, and identity is the path.
struct ProjectFile
{
    QString name;               // the last component of path
    QString path;               // the full path
    bool isDirectory = false;
    QList<ProjectFile> children; // a folder's entries in scan order; empty for a file

    friend bool operator==(const ProjectFile &, const ProjectFile &) = default;
};
