#pragma once

#include "lang/source_pos.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The text of one open file as the editor last sent it (UTF-8), with the
// conversions between LSP positions (0-based line, UTF-16 code units) and
// byte offsets. Lines end at "\n" only, as for the lexer; a "\r" before it
// is part of the line.
class TextDocument {
public:
    explicit TextDocument(std::string text = {}, std::int64_t version = 0);

    const std::string& text() const { return text_; }
    std::int64_t version() const { return version_; }
    void setVersion(std::int64_t version) { version_ = version; }
    std::size_t lineCount() const { return lineStarts_.size(); }

    // Replaces the whole text.
    void setText(std::string text);
    // Replaces the text between two LSP positions (in either order).
    void replace(int startLine, int startCharacter, int endLine, int endCharacter, std::string_view text);

    // The byte offset of an LSP position. A line past the end stands for the
    // end of the text, a character past the line's end for that end, and a
    // character inside a surrogate pair for its code point's start.
    std::size_t offsetAt(int line, int character) const;
    std::size_t offsetAt(SourcePos pos) const { return offsetAt(pos.line - 1, pos.column - 1); }
    // The position of a byte offset, as the lexer counts it.
    SourcePos positionAt(std::size_t offset) const;
    // The UTF-16 length of a 1-based line, without its "\n" or "\r\n".
    int lineLength(int line) const;

private:
    void indexLines();
    std::size_t lineEndOffset(int line) const;

    std::string text_;
    std::int64_t version_ = 0;
    std::vector<std::size_t> lineStarts_;
};

} // namespace tarvik
