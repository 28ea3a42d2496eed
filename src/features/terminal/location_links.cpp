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

const QRegularExpression &numbersPattern()
{
    static const QRegularExpression pattern(QStringLiteral(":([0-9]{1,9})(?::([0-9]{1,9}))?"));
    return pattern;
}

LocationLink linkOf(const QRegularExpressionMatch &numbers, qsizetype start, const QString &file)
{
    const QString column = numbers.captured(2);
    return {start, numbers.capturedEnd(0) - start, file, numbers.captured(1).toInt(),
            column.isEmpty() ? 1 : column.toInt()};
}

// A path that holds spaces is recognised where the compiler puts it, at the
// start of the line: the text up to a ":LINE", if it names an existing file.
std::optional<LocationLink> atLineStart(const QString &line, const QStringList &folders)
{
    // Paths are no longer than this, and a line offers only so many tries.
    constexpr qsizetype longestPath = 4096;
    constexpr int tries = 8;
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace())
        ++start;
    QRegularExpressionMatchIterator matches = numbersPattern().globalMatch(line, start);
    for (int i = 0; i < tries && matches.hasNext(); ++i) {
        const QRegularExpressionMatch numbers = matches.next();
        const QString path = line.mid(start, numbers.capturedStart(0) - start);
        if (path.size() > longestPath)
            break;
        if (!path.contains(QLatin1Char(' ')))
            continue;
        if (const std::optional<QString> file = existingFile(path, folders))
            return linkOf(numbers, start, *file);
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
    const QString text = line.toString();
    const std::optional<LocationLink> first = atLineStart(text, folders);
    if (first)
        links.append(*first);
    QRegularExpressionMatchIterator matches = locationPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (first && match.capturedStart(0) < first->start + first->length)
            continue;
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
