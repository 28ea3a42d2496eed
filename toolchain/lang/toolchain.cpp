/*
 * Takes source text through lexer, parser and resolver and, for run(), on to the interpreter,
 * turning the outcome into an exit code. build() and run() wrap this in a callable for
 * runWithStackSize(), which returns only when the work is over, so capturing locals by reference
 * works. compile() itself runs on whatever thread calls it.
 */
#include "lang/toolchain.h"

#include "lang/diagnostics.h"
#include "lang/interpreter.h"
#include "lang/lexer.h"
#include "lang/parser.h"
#include "lang/program_exit.h"
#include "lang/resolver.h"
#include "lang/runtime_error.h"
#include "lang/native_thread.h"

#include <ostream>

namespace tarvik {

namespace {

// Native stack for all but a program's nested calls: parsing, nested blocks
// and expressions, the built-ins, reporting an error.
constexpr std::size_t kStackReserve = std::size_t{4} << 20;

int noThread(const std::string& fileName, std::ostream& err)
{
    err << Diagnostics::formatOne(fileName, SourcePos(), "मेमोरी पुगेन");
    return 1;
}

} // namespace

bool Toolchain::compile(const std::string& fileName, std::string_view source, std::ostream& err,
                        Program& program)
{
    Diagnostics diagnostics;
    Lexer lexer(source, diagnostics);
    Parser parser(lexer.tokenize(), diagnostics);
    program = parser.parse();
    // Runs even after syntax errors, so both kinds of error are reported together.
    Resolver(program, diagnostics).resolve();
    err << diagnostics.format(fileName);
    return diagnostics.empty();
}

int Toolchain::build(const std::string& fileName, std::string_view source, std::ostream& err)
{
    int exitCode = 1;
    const auto work = [&] {
        // Local to the work, so the tree is also freed on the thread with the known stack size.
        Program program;
        exitCode = compile(fileName, source, err, program) ? 0 : 1;
    };
    return runWithStackSize(kStackReserve, work) ? exitCode : noThread(fileName, err);
}

int Toolchain::run(const std::string& fileName, std::string_view source, std::istream& in,
                   std::ostream& out, std::ostream& err, const RunOptions& options)
{
    int exitCode = 1;
    const auto work = [&] { exitCode = compileAndRun(fileName, source, in, out, err, options); };
    // With the default options this asks for 4 MiB plus 4 MiB, 8 MiB in all.
    return runWithStackSize(options.stackBudget + kStackReserve, work) ? exitCode : noThread(fileName, err);
}

int Toolchain::compileAndRun(const std::string& fileName, std::string_view source, std::istream& in,
                             std::ostream& out, std::ostream& err, const RunOptions& options)
{
    Program program;
    if (!compile(fileName, source, err, program))
        return 1;
    Interpreter interpreter(program, options, in, out);
    try {
        interpreter.run();
        out.flush();
        return 0;
    } catch (const RuntimeError& error) {
        // The program's output is flushed before the error is written, so the message follows it
        // when both streams go to the same place.
        out.flush();
        err << Diagnostics::formatOne(fileName, error.pos, error.what());
        return 1;
    } catch (const ProgramExit& exit) {
        out.flush();
        // Ending through ProgramExit is not an error: nothing goes to err and the program's own
        // code is returned.
        return exit.code;
    }
}

} // namespace tarvik
