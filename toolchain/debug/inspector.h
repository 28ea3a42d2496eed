#pragma once

#include "debug/client_format.h"
#include "debug/variable_store.h"
#include "lang/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

struct DebugFrame;
struct Program;
class StoppedProgram;

// Answers the requests that look at a stopped program: stackTrace, scopes,
// variables, evaluate and exceptionInfo. Values are shown as लेख prints
// them. Runs on the program's thread, which owns the values.
class Inspector {
public:
    Inspector(Program& program, ClientFormat format, Json source);

    static bool answers(std::string_view command);
    // False with `error` set when the request cannot be answered.
    bool answer(const Json& request, StoppedProgram& stopped, Json& body, std::string& error);
    // The program goes on: its variables references lose their meaning.
    void forgetReferences() { store_.clear(); }

private:
    Json stackTrace(const Json& args, StoppedProgram& stopped) const;
    Json scopes(const Json& args, StoppedProgram& stopped);
    Json variables(const Json& args, StoppedProgram& stopped);
    Json evaluate(const Json& args, StoppedProgram& stopped);
    Json exceptionInfo(StoppedProgram& stopped) const;

    Json variable(std::string name, const Value& value);
    void describeValue(const Value& value, Json& into, const char* textKey);
    std::string frameName(const DebugFrame& frame) const;
    std::size_t frameIndex(const Json& frameId, StoppedProgram& stopped) const;

    Program& program_;
    ClientFormat format_;
    Json source_;
    VariableStore store_;
};

} // namespace tarvik
