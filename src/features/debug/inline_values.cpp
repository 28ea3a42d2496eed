/*
 * Produces the note of values for one line in two separate steps. namesOnLine filters the
 * highlighter's tokens down to names, and noteText formats the results once the caller has had
 * those names evaluated. Neither function keeps state between calls.
 */
#include "features/debug/inline_values.h"

namespace inline_values {

namespace {

bool startsAWord(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() > 0x7F;
}

// The Tarvik type of functions: they have no value worth showing.
const QString functionType = QStringLiteral("कार्य");

} // namespace

QStringList namesOnLine(QStringView line, ScanState entry)
{
    QList<Token> tokens;
    TarvikSyntaxHighlighter::highlightLine(line, entry, true, tokens);
    QStringList names;
    QChar before; // the last character that is not a space, before the token
    for (const Token &token : std::as_const(tokens)) {
        const QStringView text = line.sliced(token.start, token.length);
        // In "क.ख + क" the dot rules out ख and the list already holds the second क, so one name
        // remains.
        if (token.tokenClass == TokenClass::plain && startsAWord(text.front()) && before != u'.'
            && !names.contains(text))
            names.append(text.toString());
        if (!text.trimmed().isEmpty())
            before = text.trimmed().back();
    }
    return names;
}

QString noteText(const QList<DebugVariable> &values)
{
    QStringList parts;
    for (const DebugVariable &value : values) {
        if (value.failed || value.type == functionType)
            continue;
        QString shown = value.value;
        // A value of 45 characters keeps its first 39 and gains the "…", which makes exactly 40.
        if (shown.size() > maxValueLength)
            shown = shown.first(maxValueLength - 1) + u'…';
        parts.append(value.name + QStringLiteral(" = ") + shown);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace inline_values
