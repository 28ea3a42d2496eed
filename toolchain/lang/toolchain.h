#pragma once

#include "lang/run_options.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarvik {

struct Program;

// What `tarvik build` and `tarvik run` do, with the streams passed in so the
// same code serves the command line and in-process callers. Errors go to
// `err` as "FILE:LINE:COLUMN: message" lines. Both return the exit code.
// Both work on a thread of their own whose stack has a known size.
class Toolchain {
public:
    static int build(const std::string& fileName, std::string_view source, std::ostream& err);
    static int run(const std::string& fileName, std::string_view source, std::istream& in,
                   std::ostream& out, std::ostream& err, const RunOptions& options = {});
    // Checks the source into `program`; false when there were errors.
    static bool compile(const std::string& fileName, std::string_view source, std::ostream& err,
                        Program& program);

private:
    static int compileAndRun(const std::string& fileName, std::string_view source, std::istream& in,
                             std::ostream& out, std::ostream& err, const RunOptions& options);
};

} // namespace tarvik
