#pragma once

#include "lang/source_pos.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarvik {

// Collects the errors found while checking a file, so that one run of
// `tarvik build` can report all of them.
class Diagnostics {
public:
    struct Entry {
        SourcePos pos;
        std::string message;
    };

    void error(SourcePos pos, std::string message);
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // At most this many errors are printed; one more line counts the rest.
    static constexpr std::size_t kMaxShown = 100;

    // "FILE:LINE:COLUMN: message" lines in source order, each ending in '\n',
    // the first kMaxShown of them; then "FILE: थप N त्रुटि देखाइएन" if
    // there were more.
    std::string format(const std::string& fileName) const;

    static std::string formatOne(const std::string& fileName, SourcePos pos,
                                 const std::string& message);

private:
    std::vector<Entry> entries_;
};

} // namespace tarvik
