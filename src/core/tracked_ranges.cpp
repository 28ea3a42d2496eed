/*
 * Follows the document's contentsChange signal and shifts both ends of each stored range by the
 * same rule, which keeps start at or before end.
 */
#include "core/tracked_ranges.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// Where an offset goes when charsRemoved characters at from are replaced by
// charsAdded others.
int followed(int offset, int from, int charsRemoved, int charsAdded)
{
    // If 2 characters replace 5 at offset 10, offset 9 stays, 12 becomes 12 (10 + 2) and 20
    // becomes 17. An insertion exactly at an offset pushes it on.
    if (offset < from)
        return offset;
    if (offset < from + charsRemoved)
        return from + charsAdded;
    return offset - charsRemoved + charsAdded;
}

} // namespace

TrackedRanges::TrackedRanges(QTextDocument &document, QObject *parent)
    : QObject(parent)
{
    connect(&document, &QTextDocument::contentsChange, this, &TrackedRanges::follow);
}

void TrackedRanges::setRanges(const QList<TextRange> &ranges)
{
    m_ranges.clear();
    m_ranges.reserve(ranges.size());
    for (const TextRange range : ranges)
        m_ranges.append({std::min(range.start, range.end), std::max(range.start, range.end)});
}

void TrackedRanges::follow(int from, int charsRemoved, int charsAdded)
{
    for (TextRange &range : m_ranges) {
        range.start = followed(range.start, from, charsRemoved, charsAdded);
        range.end = followed(range.end, from, charsRemoved, charsAdded);
    }
}
