#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Puts the fake compiler built from tests/fakes first on the search path and
// reads back the arguments it recorded.
namespace fake_compiler {

inline QString binDir()
{
    return QStringLiteral(TARVIK_FAKE_BIN_DIR);
}

inline void putFirstOnPath()
{
    const QByteArray path = qgetenv("PATH");
    if (!path.startsWith(QFile::encodeName(binDir())))
        qputenv("PATH", QFile::encodeName(binDir() + QDir::listSeparator()) + path);
}

// The arguments of every call since the log was set, one list per call.
inline void setLog(const QString &logPath)
{
    qputenv("FAKE_TARVIK_LOG", QFile::encodeName(logPath));
}

inline QList<QStringList> calls(const QString &logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> calls;
    QStringList current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line == QLatin1String("--")) {
            calls.append(current);
            current.clear();
        } else if (!line.isEmpty()) {
            current.append(line);
        }
    }
    return calls;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace fake_compiler
