#include "core/platform.h"

#include <QRegularExpression>

namespace platform {

QString compilerProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tarvik.exe");
#else
    return QStringLiteral("tarvik");
#endif
}

QString shellProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("cmd.exe");
#else
    return QStringLiteral("/bin/sh");
#endif
}

QStringList shellArguments(const QString &commandLine)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("/S"), QStringLiteral("/C"), commandLine};
#else
    return {QStringLiteral("-c"), commandLine};
#endif
}

bool isAbsoluteWindowsPath(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return path.startsWith(QStringLiteral("\\\\")) || drive.match(path).hasMatch();
}

bool isAbsolutePath(const QString &path)
{
#ifdef Q_OS_WIN
    return isAbsoluteWindowsPath(path);
#else
    return path.startsWith(QLatin1Char('/'));
#endif
}

} // namespace platform
