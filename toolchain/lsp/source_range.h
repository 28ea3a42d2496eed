#pragma once

#include "lang/source_pos.h"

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

} // namespace tarvik
