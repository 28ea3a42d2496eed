/*
 * Holds a document's text with a table of line starts, and converts between byte offsets and line
 * positions counted in UTF-16 units. Every conversion reads that table, so each change of the text
 * rebuilds it. offsetAt takes 0-based lines and characters, while the other position methods use
 * 1-based lines, and positionAt also returns a 1-based column.
 */
#include "lsp/text_document.h"

#include "lang/utf8.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

namespace {

// UTF-16 code units of the code point at `pos` (an invalid byte counts as
// one unit, like the U+FFFD the lexer makes of it); sets `size` to its bytes.
int unitsAt(std::string_view text, std::size_t pos, std::size_t& size)
{
    char32_t codePoint = 0;
    size = utf8::decode(text, pos, codePoint);
    if (size == 0) {
        size = 1;
        return 1;
    }
    return codePoint >= 0x10000 ? 2 : 1;
}

} // namespace

TextDocument::TextDocument(std::string text, std::int64_t version)
    : text_(std::move(text)), version_(version)
{
    indexLines();
}

void TextDocument::setText(std::string text)
{
    text_ = std::move(text);
    indexLines();
}

void TextDocument::replace(int startLine, int startCharacter, int endLine, int endCharacter,
                           std::string_view text)
{
    // Both offsets are taken before the text changes, while the line table still matches it.
    std::size_t start = offsetAt(startLine, startCharacter);
    std::size_t end = offsetAt(endLine, endCharacter);
    // A range given backwards is put in order, so the length below cannot wrap around.
    if (end < start)
        std::swap(start, end);
    text_.replace(start, end - start, text);
    indexLines();
}

void TextDocument::indexLines()
{
    // Line one starts at 0 even in an empty text. "a\nb\n" gives 0, 2 and 4: a final newline opens
    // an empty last line.
    lineStarts_.assign(1, 0);
    const char* data = text_.data();
    const std::size_t size = text_.size();
    for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, '\n', size - (at - data))));) {
        ++at;
        lineStarts_.push_back(static_cast<std::size_t>(at - data));
    }
}

std::size_t TextDocument::offsetAt(int line, int character) const
{
    if (line < 0)
        return 0;
    if (static_cast<std::size_t>(line) >= lineStarts_.size())
        return text_.size();
    std::size_t pos = lineStarts_[static_cast<std::size_t>(line)];
    // lineEndOffset counts from 1, hence the added one. Stopping there keeps a too large character
    // from running into the line break.
    const std::size_t lineEnd = lineEndOffset(line + 1);
    for (int units = 0; pos < lineEnd;) {
        std::size_t size = 0;
        const int width = unitsAt(text_, pos, size);
        // A code point is not split: for one of two units at the line start, character 1 gives the
        // offset before it.
        if (units + width > character)
            break;
        units += width;
        pos += size;
    }
    return pos;
}

// The byte offset where a 1-based line's "\n" or "\r\n" starts.
std::size_t TextDocument::lineEndOffset(int line) const
{
    const auto index = static_cast<std::size_t>(line) - 1;
    if (index + 1 >= lineStarts_.size())
        return text_.size();
    const std::size_t end = lineStarts_[index + 1] - 1;
    // The first test keeps an empty line from looking at the byte before it. For "ab\r\n" followed
    // by another line, the newline is at 3 and the result is 2.
    return end > lineStarts_[index] && text_[end - 1] == '\r' ? end - 1 : end;
}

SourcePos TextDocument::positionAt(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    // Finds the first line starting after the offset, then steps back one. With starts 0, 3 and 7,
    // offset 3 falls on the second line, column 1.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
    int column = 1;
    for (std::size_t pos = lineStarts_[line]; pos < offset;) {
        std::size_t size = 0;
        column += unitsAt(text_, pos, size);
        pos += size;
    }
    return {static_cast<int>(line) + 1, column};
}

// Counts UTF-16 units without the line break; a line outside the document has length 0.
int TextDocument::lineLength(int line) const
{
    if (line < 1 || static_cast<std::size_t>(line) > lineStarts_.size())
        return 0;
    const std::size_t end = lineEndOffset(line);
    int units = 0;
    for (std::size_t pos = lineStarts_[static_cast<std::size_t>(line) - 1]; pos < end;) {
        std::size_t size = 0;
        units += unitsAt(text_, pos, size);
        pos += size;
    }
    return units;
}

} // namespace tarvik
