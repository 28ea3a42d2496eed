#include "core/paths.h"

#include <QDir>

namespace paths {

QChar nativeSeparator()
{
    return QDir::separator();
}

QString join(const QString &folder, const QString &name, QChar separator)
{
    return folder + separator + name;
}

QString fileName(const QString &path, QChar separator)
{
    return path.mid(path.lastIndexOf(separator) + 1);
}

QString lastComponentOfAnyStyle(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool isInside(const QString &path, const QString &folder, QChar separator)
{
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == separator;
}

QString restAfter(const QString &path, const QString &folder, QChar separator)
{
    return isInside(path, folder, separator) ? path.mid(folder.size()) : QString();
}

QString fromTypedSlashes(const QString &text, QChar separator)
{
    QString result = text;
    return result.replace(QLatin1Char('/'), separator);
}

} // namespace paths
