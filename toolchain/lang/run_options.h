#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvik {

struct RunOptions {
    // Statements and loop rounds a program may run; 0 means no limit.
    std::uint64_t maxSteps = 0;
    // Whether the file built-ins may touch the file system.
    bool allowFiles = true;
    // Native stack the interpreter may use for nested calls before it
    // reports runaway recursion. Toolchain::run gives the program a thread
    // whose stack is this much plus a reserve for everything else.
    std::size_t stackBudget = std::size_t{4} << 20;
};

} // namespace tarvik
