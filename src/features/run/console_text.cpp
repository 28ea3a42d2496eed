#include "features/run/console_text.h"

namespace {

bool breaksLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
}

// Characters the console's text document would take for block boundaries.
bool needsCleaning(QChar c)
{
    return c == QLatin1Char('\r') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// Carriage returns go (a "\r\n" line break is one break); the document's
// frame markers become replacement characters.
QString cleaned(QStringView piece)
{
    QString result;
    result.reserve(piece.size());
    for (QChar c : piece) {
        if (c == QLatin1Char('\r'))
            continue;
        result.append(needsCleaning(c) ? QChar(QChar::ReplacementCharacter) : c);
    }
    return result;
}

// Adds text to lines: its first piece continues the open last line (or starts
// a line when none is open), every line break starts a new line, and the last
// piece stays open.
void addPieces(Scrollback &lines, QStringView text, bool &open)
{
    const auto add = [&](QStringView piece, bool dirty) {
        const QString clean = dirty ? cleaned(piece) : QString();
        const QStringView shown = dirty ? QStringView(clean) : piece;
        if (open)
            lines.extendLast(shown);
        else
            lines.append(shown, TextStyle());
        open = true;
    };
    qsizetype start = 0;
    bool dirty = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (breaksLine(c)) {
            add(text.sliced(start, i - start), dirty);
            open = false;
            start = i + 1;
            dirty = false;
        } else if (needsCleaning(c)) {
            dirty = true;
        }
    }
    add(text.sliced(start), dirty);
}

} // namespace

ConsoleText::ConsoleText(Scrollback::Limits limits)
    : m_lines(limits)
    // A held line one character longer than a kept one is still cut when it is shown.
    , m_held({limits.lines, limits.characters, limits.lineLength + 1})
{
}

void ConsoleText::append(QStringView text)
{
    if (!m_started) {
        qsizetype first = 0;
        while (first < text.size() && text[first].isSpace())
            ++first;
        text = text.sliced(first);
        if (text.isEmpty())
            return;
        m_started = true;
    }
    qsizetype last = text.size() - 1;
    while (last >= 0 && text[last].isSpace())
        --last;
    if (last >= 0) {
        releaseHeld();
        addPieces(m_lines, text.first(last + 1), m_lineOpen);
    }
    const QStringView trailing = text.sliced(last + 1);
    if (!trailing.isEmpty())
        addPieces(m_held, trailing, m_heldLineOpen);
}

// Held white space turned out not to end the text: it is shown after all.
void ConsoleText::releaseHeld()
{
    if (m_held.isEmpty())
        return;
    // So many blank lines were held that what came before them is dropped as well.
    m_lines.skipLines(m_held.dropped());
    for (qsizetype i = 0; i < m_held.count(); ++i) {
        if (i == 0)
            m_lines.extendLast(m_held.text(i));
        else
            m_lines.append(m_held.text(i), TextStyle());
    }
    m_held.clear();
    m_heldLineOpen = false;
}

void ConsoleText::finish()
{
    m_held.clear();
    m_heldLineOpen = false;
}

void ConsoleText::clear()
{
    m_lines.clear();
    m_held.clear();
    m_started = false;
    m_lineOpen = false;
    m_heldLineOpen = false;
}

QString ConsoleText::text() const
{
    QString result;
    for (qsizetype i = 0; i < m_lines.count(); ++i) {
        if (i > 0)
            result.append(QLatin1Char('\n'));
        result.append(m_lines.shownText(i));
    }
    return result;
}
