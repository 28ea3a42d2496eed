#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class QTextDocument;

// A place in a text as LSP counts it: 0-based line and character, characters
// in UTF-16 code units (the unit of QString and of QTextDocument positions).
struct LspPosition
{
    int line = 0;
    int character = 0;
    friend bool operator==(LspPosition, LspPosition) = default;
    friend auto operator<=>(LspPosition, LspPosition) = default;
};

struct LspRange
{
    LspPosition start;
    LspPosition end;
    friend bool operator==(LspRange, LspRange) = default;
};

// A place in a file: the file's local path and a range in it.
struct LspLocation
{
    QString path;
    LspRange range;
    friend bool operator==(const LspLocation &, const LspLocation &) = default;
};

// One problem the server found in a file.
struct LspDiagnostic
{
    LspRange range;
    QString message;
    int severity = 1;   // 1 error, 2 warning, 3 information, 4 hint
    friend bool operator==(const LspDiagnostic &, const LspDiagnostic &) = default;
};

namespace lsp {

QJsonObject toJson(LspPosition position);
QJsonObject toJson(LspRange range);
LspPosition positionFromJson(const QJsonValue &value);
LspRange rangeFromJson(const QJsonValue &value);

QList<LspDiagnostic> diagnosticsFromJson(const QJsonValue &value);
// A definition's answer: one location, a list of them, or of links; empty for null.
QList<LspLocation> locationsFromJson(const QJsonValue &value);
// A hover's text (plain text, markup or the older marked strings), trimmed;
// empty when there is none.
QString hoverText(const QJsonValue &value);

// file: URIs and local paths (native separators), both ways; an empty path
// for a URI of another scheme.
QString uriFromPath(const QString &path);
QString pathFromUri(const QString &uri);

// A document position as LSP's line and character, and back. Positions past
// a line's end stand for that end, past the last line for the end of the
// document, as the server reads them.
LspPosition positionOf(const QTextDocument &document, int offset);
int offsetOf(const QTextDocument &document, LspPosition position);

} // namespace lsp
