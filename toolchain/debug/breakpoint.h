#pragma once

#include <string>

namespace tarvik {

// A breakpoint on a line that has a statement; with a condition, the
// program stops there only when the condition holds.
struct Breakpoint {
    int id = 0;
    int line = 0; // 1-based
    std::string condition;
};

} // namespace tarvik
