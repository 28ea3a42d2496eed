#include "lang/toolchain.h"

#include "lang/diagnostics.h"
#include "lang/interpreter.h"
#include "lang/lexer.h"
#include "lang/parser.h"
#include "lang/program_exit.h"
#include "lang/resolver.h"
#include "lang/runtime_error.h"

#include <ostream>

namespace tarvik {

bool Toolchain::compile(const std::string& fileName, std::string_view source, std::ostream& err,
                        Program& program)
{
    Diagnostics diagnostics;
    Lexer lexer(source, diagnostics);
    Parser parser(lexer.tokenize(), diagnostics);
    program = parser.parse();
    Resolver(program, diagnostics).resolve();
    err << diagnostics.format(fileName);
    return diagnostics.empty();
}

int Toolchain::build(const std::string& fileName, std::string_view source, std::ostream& err)
{
    Program program;
    return compile(fileName, source, err, program) ? 0 : 1;
}

int Toolchain::run(const std::string& fileName, std::string_view source, std::istream& in,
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
        out.flush();
        err << Diagnostics::formatOne(fileName, error.pos, error.what());
        return 1;
    } catch (const ProgramExit& exit) {
        out.flush();
        return exit.code;
    }
}

} // namespace tarvik
