#pragma once

#include "debug/breakpoint.h"
#include "debug/client_format.h"
#include "debug/dap_channel.h"
#include "debug/debuggee.h"
#include "lang/json.h"
#include "lang/program.h"
#include "lang/run_options.h"

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvik {

// `tarvik debug`: a debug adapter for one Tarvik program, speaking the
// Debug Adapter Protocol on its standard input and output. This class reads
// and dispatches the requests; the program runs in a Debuggee.
class DebugSession {
public:
    // `log` hears of messages that made no sense.
    DebugSession(std::istream& in, std::ostream& out, std::ostream& log, RunOptions options);

    // Until the client disconnects or its input ends; the exit code.
    int run();

private:
    struct Requested {
        int id = 0;
        int line = 0; // ours, from 1
        std::string condition;
    };

    bool handle(const Json& request); // false: the session is over
    void initialize(const Json& request);
    void launch(const Json& request);
    bool load(const Json& args, std::string& error);
    void setBreakpoints(const Json& request);
    void configurationDone(const Json& request);
    void resume(const Json& request, Debuggee::Step step);
    void evaluate(const Json& request);
    void terminate(const Json& request);
    void endSession();

    bool isProgram(const std::string& path) const;
    int stopLine(int line) const;
    Json place(const Requested& requested, std::vector<Breakpoint>& placed) const;
    void placeAll(bool announce);
    void startProgram();
    void output(const char* category, const std::string& text);

    DapChannel channel_;
    std::ostream& log_;
    RunOptions options_;
    ClientFormat format_;
    bool launched_ = false;
    bool configured_ = false;
    bool started_ = false;
    bool stopOnEntry_ = false;
    bool noDebug_ = false;
    std::string fileName_; // as the client gave it
    std::filesystem::path path_;
    Json source_;
    Program program_;
    std::string compileErrors_;
    std::map<int, const FunctionDecl*> statementLines_; // where statements start, and their function
    std::map<int, const FunctionDecl*> headerLines_;    // where functions (and classes' fields) begin
    std::map<std::string, std::vector<Requested>> requested_; // by the client's path
    std::vector<Breakpoint> breakpoints_;
    int lastBreakpointId_ = 0;
    std::unique_ptr<Debuggee> debuggee_;
};

} // namespace tarvik
