#include "features/terminal/location_links.h"

#include "core/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace location_links {

namespace {

// The optional drive prefix keeps the colon of "C:\" inside a Windows path.
const QRegularExpression &locationPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:[A-Za-z]:[\\/])?[^\s:"'<>|()]+):([0-9]{1,9})(?::([0-9]{1,9}))?)"));
    return pattern;
}

std::optional<QString> existingFile(const QString &path, const QStringList &folders)
{
    const auto fileAt = [](const QString &candidate) -> std::optional<QString> {
        if (!QFileInfo(candidate).isFile())
            return std::nullopt;
        return QDir::toNativeSeparators(QDir::cleanPath(candidate));
    };
    if (platform::isAbsolutePath(path))
        return fileAt(path);
    for (const QString &folder : folders) {
        if (const std::optional<QString> file = fileAt(folder + QLatin1Char('/') + path))
            return file;
    }
    return std::nullopt;
}

} // namespace

QList<LocationLink> find(QStringView line, const QStringList &folders)
{
    QList<LocationLink> links;
    // Most output lines name no place at all: skip the regular expression for them.
    if (!line.contains(u':'))
        return links;
    QRegularExpressionMatchIterator matches = locationPattern().globalMatch(line.toString());
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> file = existingFile(match.captured(1), folders);
        if (!file)
            continue;
        const QString column = match.captured(3);
        links.append({match.capturedStart(0), match.capturedLength(0), *file, match.captured(2).toInt(),
                      column.isEmpty() ? 1 : column.toInt()});
    }
    return links;
}

const LocationLink *at(const QList<LocationLink> &links, qsizetype position)
{
    for (const LocationLink &link : links) {
        if (position >= link.start && position < link.start + link.length)
            return &link;
    }
    return nullptr;
}

} // namespace location_links
