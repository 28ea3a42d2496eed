#pragma once

#include "lang/expr.h"

#include <string>
#include <string_view>

namespace tarvik {

struct FunctionDecl;
struct Program;

// Turns the text of a watch, a console line or a breakpoint's condition
// into an expression tree of the running program.
class ExpressionCompiler {
public:
    // Null with `error` set when the text is not one expression.
    static ExprPtr parse(std::string_view text, std::string& error);
    // Binds the names as if the expression stood in `function` (null: the
    // top level). False with `error` set when that fails.
    static bool resolve(Program& program, Expr& expr, const FunctionDecl* function, std::string& error);
};

} // namespace tarvik
