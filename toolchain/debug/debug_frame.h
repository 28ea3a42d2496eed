#pragma once

#include <cstdint>

namespace tarvik {

struct FunctionDecl;
struct Stmt;
class Value;

// A function frame of the debugged program as the debugger follows it.
struct DebugFrame {
    const FunctionDecl* function = nullptr; // null for the top level
    Value* locals = nullptr;
    const Stmt* stmt = nullptr; // the statement running in this frame
    std::uint64_t id = 0;
};

} // namespace tarvik
