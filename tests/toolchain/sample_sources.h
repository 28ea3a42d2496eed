#pragma once

// The sources of the sample programs in tests/toolchain/samples.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The sample sources; without file_handling.tvk when files must stay untouched.
inline QStringList loadSamples(bool withFileWrites = true)
{
    QStringList sources;
    const QDir dir(QStringLiteral(TARVIK_SAMPLES_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.tvk")})) {
        if (!withFileWrites && name == QLatin1String("file_handling.tvk"))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            sources << QString::fromUtf8(file.readAll());
    }
    return sources;
}
