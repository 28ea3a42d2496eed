#pragma once

namespace tarvik {

struct FunctionDecl;
struct Stmt;
class Value;

// What a debugger sees of a running program. The interpreter calls it
// before each statement (and before each further round of a loop, with the
// loop's statement) and around each function frame. A frame left by an error
// is not reported: the error ends the program.
class DebugHook {
public:
    virtual ~DebugHook() = default;

    virtual void statement(const Stmt& stmt) = 0;
    virtual void enterFrame(const FunctionDecl& function, Value* frame) = 0;
    virtual void leaveFrame() = 0;
};

} // namespace tarvik
