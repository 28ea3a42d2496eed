#pragma once

#include <QList>
#include <QString>

// One program of the sample project: written to <sample root>/folder/fileName.
struct SampleFile
{
    QString folder;
    QString fileName;
    QString content;
};

namespace sample_project {

// The sample project's folder name inside the default projects folder.
QString folderName();

// The twenty sample programs, grouped by topic in six folders, in writing order.
const QList<SampleFile> &files();

} // namespace sample_project
