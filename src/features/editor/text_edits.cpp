/*
 * Works out editor commands on plain strings: toggling line comments, indenting and dedenting, and
 * turning line and column numbers into offsets. Indent and dedent return small edits with the new
 * selection; the edits are given in offsets of the text as it was, and applyTextEdits can carry
 * them out together. The comment toggle returns the whole new text with the bounds of the changed
 * block. Offsets and columns count UTF-16 code units.
 */
#include "features/editor/text_edits.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace text_edits {

namespace {

bool isBlank(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

int leadingWhitespace(const QString &line)
{
    int i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return i;
}

bool isCommented(const QString &line)
{
    const int indent = leadingWhitespace(line);
    return indent < line.size() && line.at(indent) == u'#';
}

// Removes the leading whitespace, the "#" and at most one whitespace character
// after it; lines without a "#" there stay as they are.
QString uncommented(const QString &line)
{
    if (!isCommented(line))
        return line;
    int cut = leadingWhitespace(line) + 1;
    if (cut < line.size() && line.at(cut).isSpace())
        ++cut;
    return line.mid(cut);
}

QString commented(const QString &line)
{
    // The "# " goes before the indentation, so "    x" becomes "#     x" and uncommented() gives
    // the indentation back.
    return isBlank(line) ? line : QStringLiteral("# ") + line;
}

} // namespace

std::optional<LineCommentToggle> toggleLineComment(const QString &text, int selectionStart, int selectionEnd)
{
    if (selectionStart < 0 || selectionEnd < 0 || text.isEmpty())
        return std::nullopt;
    const int start = std::min(selectionStart, static_cast<int>(text.size()));
    const int end = std::min(std::max(selectionEnd, start), static_cast<int>(text.size()));

    // Qt reads a search position of -1 as the last character, so offset 0 is handled apart. On the
    // first line nothing is found, and -1 + 1 gives 0.
    const int blockStart = start == 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', start - 1)) + 1;
    const qsizetype feed = text.indexOf(u'\n', end);
    const int blockEnd = feed < 0 ? static_cast<int>(text.size()) : static_cast<int>(feed);

    QStringList lines = text.mid(blockStart, blockEnd - blockStart).split(u'\n');
    // One uncommented line makes the whole block be commented: "# a\nb" becomes "# # a\n# b", and
    // a second toggle restores it. Blank lines have no say.
    const bool blockIsCommented =
        std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) { return isBlank(line) || isCommented(line); });
    for (QString &line : lines)
        line = blockIsCommented ? uncommented(line) : commented(line);

    const QString block = lines.join(u'\n');
    LineCommentToggle result;
    result.text = text.left(blockStart) + block + text.mid(blockEnd);
    result.blockStart = blockStart;
    // Measured in the new text, where the block may have grown or shrunk.
    result.blockEnd = blockStart + static_cast<int>(block.size());
    return result;
}

int lineCount(const QString &text)
{
    return static_cast<int>(text.count(u'\n')) + 1;
}

int lineStartOffset(const QString &text, int line)
{
    // line must lie within 1 to lineCount(text): past the last line the search gives -1 and the
    // offset falls back to 0.
    int offset = 0;
    for (int i = 1; i < line; ++i)
        offset = static_cast<int>(text.indexOf(u'\n', offset)) + 1;
    return offset;
}

std::optional<int> parseLineNumber(const QString &input)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9\u0966-\u096F]+$"));
    QString trimmed = input.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    // toInt reads ASCII digits only, so "१२" is turned into "12" first.
    for (QChar &c : trimmed) {
        if (c.unicode() >= 0x0966 && c.unicode() <= 0x096F)
            c = QChar(u'0' + (c.unicode() - 0x0966));
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // A number too large for an int gives nullopt; 0 and negative numbers pass, and offsetOf
    // clamps such lines to 1.
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace text_edits

namespace text_edits {

namespace {

constexpr int indentWidth = 4;

int lineStartOf(const QString &text, int offset)
{
    return offset == 0 ? 0 : int(text.lastIndexOf(u'\n', offset - 1)) + 1;
}

// The start of the line after the one starting at lineStart, or -1 at the last line.
int nextLineStart(const QString &text, int lineStart)
{
    const qsizetype feed = text.indexOf(u'\n', lineStart);
    return feed < 0 ? -1 : int(feed) + 1;
}

// Leading spaces and tabs of the line, at most four.
int removableIndent(const QString &text, int lineStart)
{
    int count = 0;
    while (count < indentWidth && lineStart + count < text.size()
           && (text[lineStart + count] == u' ' || text[lineStart + count] == u'\t'))
        ++count;
    return count;
}

} // namespace

std::optional<IndentResult> indentEdit(const QString &text, int selectionStart, int selectionEnd)
{
    if (selectionStart < 0 || selectionEnd < 0)
        return std::nullopt;
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    IndentResult result;
    if (start == end) {
        // Fills up to the next multiple of four: 2 spaces at column 2, 4 at column 4. A tab counts
        // as one column.
        const int spaces = indentWidth - (start - lineStartOf(text, start)) % indentWidth;
        result.edits.append(TextEdit{start, 0, QString(spaces, u' ')});
        result.base = result.extent = start + spaces;
        return result;
    }
    const int firstLineStart = lineStartOf(text, start);
    for (int line = firstLineStart; line >= 0 && line < end; line = nextLineStart(text, line))
        result.edits.append(TextEdit{line, 0, QString(indentWidth, u' ')});
    result.base = firstLineStart;
    // Each edited line starts before end, so each moves it by four: "ab\ncd" selected from 1 to 4
    // gives edits at 0 and 3, base 0 and extent 12.
    result.extent = end + indentWidth * int(result.edits.size());
    return result;
}

std::optional<IndentResult> dedentEdit(const QString &text, int selectionStart, int selectionEnd)
{
    if (selectionStart < 0 || selectionEnd < 0)
        return std::nullopt;
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    IndentResult result;
    if (start == end) {
        const int lineStart = lineStartOf(text, start);
        // Nothing after the caret is removed: with four leading spaces and the caret after two,
        // two go.
        const int count = std::min(removableIndent(text, lineStart), start - lineStart);
        if (count == 0)
            return std::nullopt;
        result.edits.append(TextEdit{lineStart, count, QString()});
        result.base = result.extent = start - count;
        return result;
    }
    const bool endsAtLineStart = end == 0 || text[end - 1] == u'\n';
    const int lastPosition = endsAtLineStart ? end - 1 : end;
    for (int line = lineStartOf(text, start); line >= 0 && line < lastPosition; line = nextLineStart(text, line))
        result.edits.append(TextEdit{line, removableIndent(text, line), QString()});
    if (result.edits.isEmpty())
        return std::nullopt;

    // An offset moves back by what was removed before it, and to its line's
    // start when it lay inside the removed indentation.
    const auto adjusted = [&result](int offset) {
        // In "    ab\n    cd" with 2 to 13 selected, 2 lies inside the first indentation and goes
        // to 0, while 13 loses 4 twice and becomes 5.
        int shift = 0;
        for (const TextEdit &edit : std::as_const(result.edits)) {
            if (edit.start + edit.removed <= offset)
                shift += edit.removed;
            else if (edit.start < offset)
                shift += offset - edit.start;
        }
        return offset - shift;
    };
    result.base = adjusted(start);
    result.extent = adjusted(end);
    // Dropped only now, so selected lines without indentation give a result with no edits and
    // unmoved offsets, not nullopt.
    result.edits.removeIf([](const TextEdit &edit) { return edit.removed == 0; });
    return result;
}

QString applyTextEdits(QString text, const QList<TextEdit> &edits)
{
    QList<TextEdit> ordered = edits;
    // From the end backwards, so no edit shifts the offsets of those still to come. The edits must
    // not overlap or share a start.
    std::sort(ordered.begin(), ordered.end(), [](const TextEdit &a, const TextEdit &b) { return a.start > b.start; });
    for (const TextEdit &edit : std::as_const(ordered))
        text.replace(edit.start, edit.removed, edit.inserted);
    return text;
}

int offsetOf(const QString &text, int line, int column)
{
    const int lineNumber = std::clamp(line, 1, lineCount(text));
    const int start = lineStartOffset(text, lineNumber);
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        end = text.size();
    return static_cast<int>(std::min<qsizetype>(start + std::max(column, 1) - 1, end));
}

} // namespace text_edits
