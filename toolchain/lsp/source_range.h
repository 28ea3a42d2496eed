#pragma once

#include "lang/source_pos.h"
#include "lang/utf8.h"

#include <string_view>

namespace tarvik {

// A stretch of source from `start` up to (not including) `end`.
struct SourceRange {
    SourcePos start;
    SourcePos end;
};

// Positions in reading order.
inline bool comesBefore(SourcePos a, SourcePos b)
{
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

inline bool samePos(SourcePos a, SourcePos b)
{
    return a.line == b.line && a.column == b.column;
}

// Whether `pos` lies in the range or right at its end (where the caret
// stands after typing a word).
inline bool touches(const SourceRange& range, SourcePos pos)
{
    return !comesBefore(pos, range.start) && !comesBefore(range.end, pos);
}

// The range of a name (one line) written at `pos`.
inline SourceRange nameRange(SourcePos pos, std::string_view name)
{
    int units = 0;
    for (std::size_t at = 0; at < name.size();) {
        char32_t codePoint = 0;
        const std::size_t size = utf8::decode(name, at, codePoint);
        units += size != 0 && codePoint >= 0x10000 ? 2 : 1;
        at += size == 0 ? 1 : size;
    }
    return {pos, {pos.line, pos.column + units}};
}

} // namespace tarvik
