/*
 * Converts between the JSON a language server speaks and the plain structs used here, and between
 * document offsets and line and character pairs. Reading is lenient: missing or wrongly typed
 * fields turn into defaults instead of errors, so callers need no checks of their own. The larger
 * readers build on the small ones, with each range passing through positionFromJson and each
 * location through pathFromUri. No state is kept between calls.
 */
#include "features/lsp/lsp_types.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace lsp {

QJsonObject toJson(LspPosition position)
{
    return {{QStringLiteral("line"), position.line}, {QStringLiteral("character"), position.character}};
}

QJsonObject toJson(LspRange range)
{
    return {{QStringLiteral("start"), toJson(range.start)}, {QStringLiteral("end"), toJson(range.end)}};
}

LspPosition positionFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    // A missing or non-numeric field reads as 0, and a negative one is raised to 0.
    return {std::max(0, object.value(QStringLiteral("line")).toInt()),
            std::max(0, object.value(QStringLiteral("character")).toInt())};
}

LspRange rangeFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const LspPosition start = positionFromJson(object.value(QStringLiteral("start")));
    // An end before its start is moved up to the start, giving an empty range: 3:5 to 2:0 becomes
    // 3:5 to 3:5. Callers can rely on start <= end.
    return {start, std::max(start, positionFromJson(object.value(QStringLiteral("end"))))};
}

QList<LspDiagnostic> diagnosticsFromJson(const QJsonValue &value)
{
    QList<LspDiagnostic> diagnostics;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject object = item.toObject();
        // A diagnostic without a severity counts as an error (1).
        diagnostics.append({rangeFromJson(object.value(QStringLiteral("range"))),
                            object.value(QStringLiteral("message")).toString(),
                            object.value(QStringLiteral("severity")).toInt(1)});
    }
    return diagnostics;
}

QList<LspLocation> locationsFromJson(const QJsonValue &value)
{
    // A single location is wrapped so that one loop serves both shapes. Null becomes one item
    // without a URI, which the path check below drops, leaving the list empty.
    const QJsonArray items = value.isArray() ? value.toArray() : QJsonArray{value};
    QList<LspLocation> locations;
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        // A LocationLink names its target where a Location has uri and range.
        const bool link = object.contains(QStringLiteral("targetUri"));
        const QString path = pathFromUri(object.value(link ? QStringLiteral("targetUri") : QStringLiteral("uri")).toString());
        if (path.isEmpty())
            continue;
        // For a link this is the range of the target's name, not the whole extent of its
        // definition.
        locations.append({path, rangeFromJson(object.value(link ? QStringLiteral("targetSelectionRange")
                                                                 : QStringLiteral("range")))});
    }
    return locations;
}

namespace {

// Takes a bare string as it is and otherwise the "value" of an object, which covers both markup
// content and marked strings with a language.
QString markedText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : value.toObject().value(QStringLiteral("value")).toString();
}

} // namespace

QString hoverText(const QJsonValue &value)
{
    const QJsonValue contents = value.toObject().value(QStringLiteral("contents"));
    if (!contents.isArray())
        return markedText(contents).trimmed();
    QStringList parts;
    for (const QJsonValue &part : contents.toArray())
        parts.append(markedText(part).trimmed());
    // Empty parts would leave blank lines in the joined text.
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString uriFromPath(const QString &path)
{
    // QUrl wants forward slashes, and full encoding makes the URI plain ASCII: a space becomes
    // %20.
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString(QUrl::FullyEncoded);
}

QString pathFromUri(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : QString();
}

LspPosition positionOf(const QTextDocument &document, int offset)
{
    const int end = std::max(0, document.characterCount() - 1);
    const QTextBlock block = document.findBlock(std::clamp(offset, 0, end));
    if (!block.isValid())
        return {};
    return {block.blockNumber(), std::clamp(offset, 0, end) - block.position()};
}

int offsetOf(const QTextDocument &document, LspPosition position)
{
    const QTextBlock block = document.findBlockByNumber(position.line);
    if (!block.isValid())
        return std::max(0, document.characterCount() - 1);
    return block.position() + std::min(position.character, block.length() - 1);
}

} // namespace lsp
