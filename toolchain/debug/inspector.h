#pragma once

#include "debug/client_format.h"
#include "debug/json_value.h"
#include "debug/variable_store.h"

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
    Inspector(Program& program, ClientFormat format, JsonValue source);

    static bool answers(std::string_view command);
    // False with `error` set when the request cannot be answered.
    bool answer(const JsonValue& request, StoppedProgram& stopped, JsonValue& body, std::string& error);
    // The program goes on: its variables references lose their meaning.
    void forgetReferences() { store_.clear(); }

private:
    JsonValue stackTrace(const JsonValue& args, StoppedProgram& stopped) const;
    JsonValue scopes(const JsonValue& args, StoppedProgram& stopped);
    JsonValue variables(const JsonValue& args, StoppedProgram& stopped);
    JsonValue evaluate(const JsonValue& args, StoppedProgram& stopped);
    JsonValue exceptionInfo(StoppedProgram& stopped) const;

    JsonValue variable(std::string name, const Value& value);
    void describeValue(const Value& value, JsonValue& into, const char* textKey);
    std::string frameName(const DebugFrame& frame) const;
    std::size_t frameIndex(const JsonValue& frameId, StoppedProgram& stopped) const;

    Program& program_;
    ClientFormat format_;
    JsonValue source_;
    VariableStore store_;
};

} // namespace tarvik
