#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik::utf8 {

// Decodes the code point starting at byte `pos`. Returns the number of bytes
// it takes, or 0 when the bytes there are not valid UTF-8.
std::size_t decode(std::string_view text, std::size_t pos, char32_t& codePoint);

void append(std::string& out, char32_t codePoint);

// The text with every invalid byte replaced by U+FFFD, so that whatever a
// program prints is valid UTF-8.
std::string sanitize(std::string text);

// Number of code points; invalid bytes count as one each.
std::size_t length(std::string_view text);

// Byte offset of the code point with the given index, or npos past the end.
std::size_t offsetOf(std::string_view text, std::size_t index);

} // namespace tarvik::utf8
