/*
 * Converts between UTF-8 bytes and code points. decode does the checking for the whole file:
 * sanitize, length and offsetOf walk a text by the size it returns and step one byte when it
 * returns 0, so each walk moves forward even through damaged text.
 */
#include "lang/utf8.h"

namespace tarvik::utf8 {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t decode(std::string_view text, std::size_t pos, char32_t& codePoint)
{
    // `pos` must lie inside the text, because the first byte is read before any size check.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t size = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the sequence length, its low bits the top of the value. For
    // C3 A9 the value starts as 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        size = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + size > text.size())
        return 0;
    for (std::size_t i = 1; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    // `minimum` refuses overlong forms: C0 80 would give 0, which is below 0x80. Surrogates are
    // refused too, and on failure `codePoint` keeps its old value.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return size;
}

void append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+0915 gives E0, then 0x80 | 0x24 = A4, then 0x80 | 0x15 = 95.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitize(std::string text)
{
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        const std::size_t size = decode(text, pos, cp);
        if (size != 0) {
            pos += size;
            continue;
        }
        // Rare: rebuild the rest with replacements.
        std::string valid = text.substr(0, pos);
        while (pos < text.size()) {
            const std::size_t next = decode(text, pos, cp);
            append(valid, next == 0 ? U'\uFFFD' : cp);
            pos += next == 0 ? 1 : next;
        }
        return valid;
    }
    return text;
}

std::size_t length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        char32_t cp = 0;
        const std::size_t size = decode(text, pos, cp);
        pos += size == 0 ? 1 : size;
    }
    return count;
}

std::size_t offsetOf(std::string_view text, std::size_t index)
{
    std::size_t pos = 0;
    // An index equal to the length gives npos, not text.size(), because the loop ends before the
    // index is looked at again.
    while (pos < text.size()) {
        if (index == 0)
            return pos;
        char32_t cp = 0;
        const std::size_t size = decode(text, pos, cp);
        pos += size == 0 ? 1 : size;
        --index;
    }
    return std::string_view::npos;
}

} // namespace tarvik::utf8
