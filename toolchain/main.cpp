// The `tarvik` command: `tarvik build FILE` checks a program, `tarvik run FILE`
// runs it, `tarvik debug` is a debug adapter (Debug Adapter Protocol on
// standard input and output), `tarvik lsp` serves editors (Language Server
// Protocol on standard input and output). Set TARVIK_MAX_STEPS to stop
// programs after that many steps.

#include "debug/debug_session.h"
#include "lang/file_io.h"
#include "lang/toolchain.h"
#include "lang/utf8.h"
#include "lsp/lsp_server.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // MinGW's C++ library defines it already
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

int usage()
{
    std::cerr << "प्रयोग: tarvik build FILE | tarvik run FILE | tarvik debug | tarvik lsp\n";
    return 2;
}

// False, after saying why, when TARVIK_MAX_STEPS is set but is not a whole
// number of at least 1 (a typo must not silently mean "no limit").
bool readOptionsFromEnvironment(tarvik::RunOptions& options)
{
    const char* steps = std::getenv("TARVIK_MAX_STEPS");
    if (!steps)
        return true;
    const std::string_view text(steps);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), options.maxSteps);
    if (error == std::errc() && end == text.data() + text.size() && options.maxSteps > 0)
        return true;
    std::cerr << "TARVIK_MAX_STEPS 1 वा त्योभन्दा ठूलो पूर्णाङ्क हुनुपर्छ, तर '"
              << tarvik::utf8::sanitize(std::string(text)) << "' दिइयो\n";
    return false;
}

int runCommand(const std::vector<std::string>& args)
{
    if (args.size() == 2 && args[1] == "debug") {
        tarvik::RunOptions options;
        if (!readOptionsFromEnvironment(options))
            return 2;
        return tarvik::DebugSession(std::cin, std::cout, std::cerr, options).run();
    }
    // Editors' LSP clients may add --stdio, the only transport there is.
    if (args.size() >= 2 && args[1] == "lsp" && (args.size() == 2 || (args.size() == 3 && args[2] == "--stdio")))
        return tarvik::LspServer(std::cin, std::cout).run();
    if (args.size() != 3 || (args[1] != "build" && args[1] != "run"))
        return usage();
    const std::string& fileName = args[2];
    std::string source;
    if (!tarvik::readWholeFile(tarvik::pathFromUtf8(fileName), source)) {
        std::cerr << fileName << ": फाइल पढ्न सकिएन\n";
        return 1;
    }
    if (args[1] == "build")
        return tarvik::Toolchain::build(fileName, source, std::cerr);
    tarvik::RunOptions options;
    if (!readOptionsFromEnvironment(options))
        return 2;
    return tarvik::Toolchain::run(fileName, source, std::cin, std::cout, std::cerr, options);
}

} // namespace

#ifdef _WIN32
// Windows hands over the arguments in UTF-16; the toolchain works in UTF-8,
// and writes UTF-8 bytes unchanged (no "\r\n" translation).
int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const std::u8string utf8 = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(utf8.begin(), utf8.end());
    }
    std::ios::sync_with_stdio(false);
    return runCommand(args);
}
#else
int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    return runCommand(std::vector<std::string>(argv, argv + argc));
}
#endif
