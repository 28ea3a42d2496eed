#pragma once

#include "debug/debug_frame.h"
#include "lang/expr.h"
#include "lang/value.h"

#include <vector>

namespace tarvik {

class RuntimeError;

// What the requests answered during a stop may see of the program.
class StoppedProgram {
public:
    virtual ~StoppedProgram() = default;

    // Outermost first: the top level, then each call.
    virtual const std::vector<DebugFrame>& frames() const = 0;
    virtual const std::vector<Value>& globals() const = 0;
    // The run-time error the program stopped on, or null.
    virtual const RuntimeError* error() const = 0;
    // Evaluates with the frame's locals; a failure is thrown as RuntimeError.
    virtual Value evaluate(const Expr& expr, const DebugFrame& frame) = 0;
};

} // namespace tarvik
