#pragma once

namespace tarvik {

// Thrown by the built-in बन्द to end the program with an exit code.
class ProgramExit {
public:
    explicit ProgramExit(int exitCode) : code(exitCode) {}

    int code;
};

} // namespace tarvik
