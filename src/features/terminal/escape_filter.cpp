/*
 * Turns a line holding terminal escape sequences into plain text and style spans. The text between
 * escapes is copied, while each sequence is skipped and, when it sets graphics, changes the
 * current style. That style outlives the call, so lines must be filtered in order; a sequence cut
 * off by the end of a line is not resumed in the next one.
 */
#include "features/terminal/escape_filter.h"

#include "core/colors.h"

namespace {

constexpr char16_t escape = 0x1B;
constexpr char16_t bell = 0x07;

bool inRange(QChar c, char16_t low, char16_t high)
{
    return c.unicode() >= low && c.unicode() <= high;
}

// Where a string sequence (ESC ] … and the like) ends: after BEL or ESC \,
// or at the end of the line when it is not terminated there.
qsizetype stringEnd(QStringView line, qsizetype from)
{
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line[i] == QChar(bell))
            return i + 1;
        // An ESC without a backslash after it does not end the string and is skipped with it.
        if (line[i] == QChar(escape) && i + 1 < line.size() && line[i + 1] == QLatin1Char('\\'))
            return i + 2;
    }
    return line.size();
}

} // namespace

EscapeFilter::EscapeFilter(QRgb defaultColor)
    : m_defaultColor(defaultColor)
    , m_style{defaultColor, false}
{
}

StyledText EscapeFilter::filter(QStringView line)
{
    StyledText result;
    result.text.reserve(line.size());
    // The style left by the previous line covers this one from the start; it also means
    // spans.last() below has an element.
    result.spans.append({0, m_style});
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype next = line.indexOf(QChar(escape), i);
        result.text.append(line.sliced(i, (next < 0 ? line.size() : next) - i));
        if (next < 0)
            break;
        const TextStyle before = m_style;
        i = skipSequence(line, next);
        if (m_style == before)
            continue;
        // Sequences with no text between them share one span: ESC[1m ESC[31m written back to back
        // before "x" give a single bold span, not an empty one first.
        if (result.spans.last().start == result.text.size())
            result.spans.last().style = m_style;
        else
            result.spans.append({result.text.size(), m_style});
    }
    return result;
}

// Skips the escape sequence that starts at `escape`, applying it when it sets
// colours; returns where the text goes on.
qsizetype EscapeFilter::skipSequence(QStringView line, qsizetype escapeAt)
{
    const qsizetype introducer = escapeAt + 1;
    if (introducer >= line.size())
        return line.size();
    const QChar kind = line[introducer];
    if (kind == QLatin1Char('[')) {
        qsizetype i = introducer + 1;
        while (i < line.size() && inRange(line[i], 0x30, 0x3F))
            ++i;
        const QStringView parameters = line.sliced(introducer + 1, i - introducer - 1);
        const qsizetype intermediates = i;
        while (i < line.size() && inRange(line[i], 0x20, 0x2F))
            ++i;
        // A character that cannot end the sequence is not consumed: it stays as text, or starts
        // the next sequence if it is an ESC.
        if (i >= line.size() || !inRange(line[i], 0x40, 0x7E))
            return i;
        // With an intermediate character before it, "m" ends a different sequence, which is
        // skipped without effect.
        if (line[i] == QLatin1Char('m') && i == intermediates)
            applyGraphics(parameters);
        return i + 1;
    }
    if (kind == QLatin1Char(']') || kind == QLatin1Char('P') || kind == QLatin1Char('X') || kind == QLatin1Char('^')
        || kind == QLatin1Char('_'))
        return stringEnd(line, introducer + 1);
    qsizetype i = introducer;
    while (i < line.size() && inRange(line[i], 0x20, 0x2F))
        ++i;
    // For ESC ( B this steps over "(" and then "B"; the bound matters when the line ends before
    // the final character.
    return std::min(i + 1, line.size());
}

void EscapeFilter::applyGraphics(QStringView parameters)
{
    if (parameters.isEmpty()) {
        m_style = {m_defaultColor, false};
        return;
    }
    const QList<QStringView> codes = parameters.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < codes.size(); ++i) {
        bool ok = true;
        // An empty code counts as 0, so "1;;31" sets bold, resets, then picks palette entry 1.
        const int code = codes[i].isEmpty() ? 0 : codes[i].toInt(&ok);
        if (!ok)
            continue;
        // Codes 90 to 97 use the second eight palette entries: 91 gives 9. In "38;5;196;1" the
        // index moves from 0 to 2, so the loop goes on at the final 1 and sets bold.
        if (code == 0)
            m_style = {m_defaultColor, false};
        else if (code == 1)
            m_style.bold = true;
        else if (code == 22)
            m_style.bold = false;
        else if (code >= 30 && code <= 37)
            m_style.color = colors::terminalPalette[size_t(code - 30)];
        else if (code >= 90 && code <= 97)
            m_style.color = colors::terminalPalette[size_t(code - 90 + 8)];
        else if (code == 39)
            m_style.color = m_defaultColor;
        else if ((code == 38 || code == 48) && i + 1 < codes.size())
            // Extended colours are not shown; their numbers are no codes of their own.
            i += codes[i + 1] == QLatin1String("5") ? 2 : codes[i + 1] == QLatin1String("2") ? 4 : 1;
    }
}
