// A fake compiler for the IDE's tests: `tarvik build|run SOURCE`.
//
// It appends its arguments to the file named by FAKE_TARVIK_LOG (one argument
// per line, then a line "--") and its process id to the file named by
// FAKE_TARVIK_PID, then follows the directives in SOURCE, one per
// line:
//   stdout: TEXT         print TEXT on standard output
//   stderr: TEXT         print TEXT on standard error
//   invalid-utf8: STREAM print bytes that are not UTF-8 on stdout or stderr
//   stdin                print "stdin: eof" or "stdin: open" on standard output
//   wait-for: PATH       wait until PATH exists (at most a minute)
//   loop                 flush both streams, start a child that never ends either
//                        (POSIX), write "PID CHILDPID" to SOURCE.looping, then
//                        never end (until killed)
//   echo-lines: N        read N lines from standard input, print "got: LINE" for each
//   read-to-eof          read standard input to its end, then print "stdin: eof"
//   sleep: MS            flush both streams, then sleep MS milliseconds
//   flood: TEXT          print TEXT as a line forever (until killed), flushing now and then
//   huge-line: N         print one line of N characters "x"
//   pwd                  print the working directory
// `tarvik lsp` is a language server that never answers: it reads its input to
// the end and is neither logged nor counted, so the IDE's own server does not
// disturb the tests of compiling and running.
// Both streams begin and end with blank lines, so callers must trim them.
// Other lines are ignored.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

namespace {

void logArguments(int argc, char **argv)
{
    const char *log = std::getenv("FAKE_TARVIK_LOG");
    if (!log)
        return;
    std::ofstream out(log, std::ios::app | std::ios::binary);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out << "--\n";
}

void writePid()
{
    const char *pidFile = std::getenv("FAKE_TARVIK_PID");
    if (!pidFile)
        return;
    std::ofstream out(pidFile, std::ios::trunc | std::ios::binary);
#ifdef _WIN32
    out << 0;
#else
    out << ::getpid();
#endif
}

bool stdinAtEnd()
{
#ifdef _WIN32
    return std::getchar() == EOF;
#else
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 2000) <= 0)
        return false;
    char byte;
    return ::read(STDIN_FILENO, &byte, 1) == 0;
#endif
}

void waitFor(const std::string &path)
{
    for (int i = 0; i < 6000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

[[noreturn]] void sleepForever()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

[[noreturn]] void floodForever(const std::string &text)
{
    for (;;) {
        for (int i = 0; i < 1000; ++i)
            std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    }
}

void hugeLine(long length)
{
    const std::string piece(4096, 'x');
    for (; length >= long(piece.size()); length -= long(piece.size()))
        std::fwrite(piece.data(), 1, piece.size(), stdout);
    std::fwrite(piece.data(), 1, size_t(length), stdout);
    std::fputc('\n', stdout);
}

[[noreturn]] void loopForever(const std::string &source)
{
    std::fflush(stdout);
    std::fflush(stderr);
    long child = 0;
#ifndef _WIN32
    const pid_t forked = ::fork();
    if (forked == 0)
        sleepForever();
    child = forked;
#endif
    {
        std::ofstream out(source + ".looping.tmp", std::ios::trunc | std::ios::binary);
#ifdef _WIN32
        out << 0 << ' ' << child;
#else
        out << ::getpid() << ' ' << child;
#endif
    }
    std::filesystem::rename(source + ".looping.tmp", source + ".looping");
    sleepForever();
}

bool take(const std::string &line, const std::string &prefix, std::string &rest)
{
    if (line.rfind(prefix, 0) != 0)
        return false;
    rest = line.substr(prefix.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "lsp") {
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    logArguments(argc, argv);
    writePid();
    std::fputs("\n\n", stdout);
    std::fputs("\n  \n", stderr);
    if (argc >= 3) {
        std::ifstream source(argv[argc - 1], std::ios::binary);
        std::string line, rest;
        while (std::getline(source, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (take(line, "stdout: ", rest)) {
                std::fprintf(stdout, "%s\n", rest.c_str());
            } else if (take(line, "stderr: ", rest)) {
                std::fprintf(stderr, "%s\n", rest.c_str());
            } else if (take(line, "invalid-utf8: ", rest)) {
                std::fputs("ok \xff\xfe\n", rest == "stderr" ? stderr : stdout);
            } else if (line == "stdin") {
                std::fprintf(stdout, "stdin: %s\n", stdinAtEnd() ? "eof" : "open");
            } else if (line == "loop") {
                loopForever(argv[argc - 1]);
            } else if (take(line, "echo-lines: ", rest)) {
                std::string input;
                for (int i = std::atoi(rest.c_str()); i > 0 && std::getline(std::cin, input); --i) {
                    std::fprintf(stdout, "got: %s\n", input.c_str());
                    std::fflush(stdout);
                }
            } else if (line == "read-to-eof") {
                std::string input;
                while (std::getline(std::cin, input)) {
                }
                std::fprintf(stdout, "stdin: eof\n");
            } else if (take(line, "sleep: ", rest)) {
                std::fflush(stdout);
                std::fflush(stderr);
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(rest.c_str())));
            } else if (take(line, "flood: ", rest)) {
                floodForever(rest);
            } else if (take(line, "huge-line: ", rest)) {
                hugeLine(std::atol(rest.c_str()));
            } else if (line == "pwd") {
                std::fprintf(stdout, "%s\n", std::filesystem::current_path().string().c_str());
            } else if (take(line, "wait-for: ", rest)) {
                std::fflush(stdout);
                waitFor(rest);
            }
        }
    }
    std::fputs("\n \n", stdout);
    std::fputs("\n\n", stderr);
    return 3;
}
