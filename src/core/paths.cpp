/*
 * Works on path text alone and never asks the file system, so links and letter case are not
 * resolved. isInside is the base test: restAfter cuts the path only after it passes, and
 * staysInside then examines each piece below the folder.
 */
#include "core/paths.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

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
    // Without a separator lastIndexOf gives -1, so the cut starts at 0 and keeps the whole path.
    return path.mid(path.lastIndexOf(separator) + 1);
}

QString lastComponentOfAnyStyle(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool isInside(const QString &path, const QString &folder, QChar separator)
{
    // The size test comes first because at() needs a valid index. For folder "/a/b", "/a/bc" fails
    // as at(4) is 'c'. The folder must have no trailing separator: with "/a/", at(3) in "/a/b" is
    // 'b'.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == separator;
}

QString restAfter(const QString &path, const QString &folder, QChar separator)
{
    return isInside(path, folder, separator) ? path.mid(folder.size()) : QString();
}

namespace {

bool isWindowsTrap(const QString &piece)
{
    // Any letter before a colon counts, so "C:" and "C:x" are both refused.
    const bool drive = piece.size() >= 2 && piece.at(0).isLetter() && piece.at(1) == QLatin1Char(':');
    // Windows drops trailing dots and spaces: "..." or ". ." would climb up.
    const bool onlyDotsAndSpaces = std::all_of(piece.cbegin(), piece.cend(), [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char(' ');
    });
    return drive || onlyDotsAndSpaces;
}

} // namespace

bool staysInside(const QString &path, const QString &folder, QChar separator)
{
    if (!isInside(path, folder, separator))
        return false;
    // A path ending right after the separator leaves an empty rest, which splits into one empty
    // piece and is refused.
    QString rest = path.mid(folder.size() + 1);
    rest.replace(QLatin1Char('/'), separator);
    const QStringList pieces = rest.split(separator);
    return std::none_of(pieces.cbegin(), pieces.cend(), [separator](const QString &piece) {
        return piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String("..")
            || (separator == QLatin1Char('\\') && isWindowsTrap(piece));
    });
}

QString fromTypedSlashes(const QString &text, QChar separator)
{
    QString result = text;
    return result.replace(QLatin1Char('/'), separator);
}

} // namespace paths
