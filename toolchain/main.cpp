// The `tarvik` command: `tarvik build FILE` checks a program, `tarvik run FILE`
// runs it, `tarvik lsp` serves editors over standard input and output. Set
// TARVIK_MAX_STEPS to stop programs after that many steps.

#include "lang/file_io.h"
#include "lang/toolchain.h"
#include "lsp/lsp_server.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

int usage()
{
    std::cerr << "प्रयोग: tarvik build FILE | tarvik run FILE | tarvik lsp\n";
    return 2;
}

tarvik::RunOptions optionsFromEnvironment()
{
    tarvik::RunOptions options;
    if (const char* steps = std::getenv("TARVIK_MAX_STEPS"))
        options.maxSteps = std::strtoull(steps, nullptr, 10);
    return options;
}

int runCommand(const std::vector<std::string>& args)
{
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
    return tarvik::Toolchain::run(fileName, source, std::cin, std::cout, std::cerr, optionsFromEnvironment());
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
