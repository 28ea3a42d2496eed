/*
 * Gathers errors in the order they are found and leaves sorting and layout to the moment the text
 * is asked for.
 */
#include "lang/diagnostics.h"

#include <algorithm>

namespace tarvik {

void Diagnostics::error(SourcePos pos, std::string message)
{
    entries_.push_back({pos, std::move(message)});
}

std::string Diagnostics::format(const std::string& fileName) const
{
    std::vector<Entry> sorted = entries_;
    // Stable, so errors at the same line and column stay in the order they were reported.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.pos.line != b.pos.line ? a.pos.line < b.pos.line : a.pos.column < b.pos.column;
    });
    std::string out;
    for (std::size_t i = 0; i < sorted.size() && i < kMaxShown; ++i)
        out += formatOne(fileName, sorted[i].pos, sorted[i].message);
    // With 103 errors the loop above prints 100 and this line counts the other 3.
    if (sorted.size() > kMaxShown)
        out += fileName + ": थप " + std::to_string(sorted.size() - kMaxShown) + " त्रुटि देखाइएन\n";
    return out;
}

std::string Diagnostics::formatOne(const std::string& fileName, SourcePos pos,
                                   const std::string& message)
{
    return fileName + ':' + std::to_string(pos.line) + ':' + std::to_string(pos.column) + ": "
        + message + '\n';
}

} // namespace tarvik
