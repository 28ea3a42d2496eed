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

// What writing the sample project found on disk.
struct SampleWriteResult
{
    // Sample files whose text the user changed: kept as they are.
    int keptEdits = 0;
    // The first sample file or folder that could not be written, relative to
    // the sample root with '/'; empty when everything was written.
    QString failed;
};

namespace sample_project {

// The sample project's folder name inside the default projects folder.
QString folderName();

// The twenty sample programs, grouped by topic in six folders, in writing order.
const QList<SampleFile> &files();

// Writes the samples below root, creating missing folders: a missing file is
// written, a file that holds its sample text is left alone, and a file whose
// text differs (the user's edit) is kept. Stops at the first failure.
SampleWriteResult write(const QString &root);

} // namespace sample_project
