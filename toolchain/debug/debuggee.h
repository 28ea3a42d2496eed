#pragma once

#include "debug/breakpoint.h"
#include "debug/client_format.h"
#include "debug/debug_frame.h"
#include "debug/debug_input.h"
#include "debug/debug_output.h"
#include "debug/inspector.h"
#include "debug/stopped_program.h"
#include "lang/debug_hook.h"
#include "lang/json.h"
#include "lang/native_thread.h"
#include "lang/run_options.h"
#include "lang/runtime_error.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvik {

class DapChannel;
class Interpreter;
struct Program;

// Runs a checked program on a thread of its own under the debugger's
// control. The program stops on entry, at breakpoints, after steps, on a
// pause and on a run-time error; while it is stopped its own thread answers
// the requests that look at its state. The protocol thread only hands over
// commands, so it stays free to read the next request.
class Debuggee final : public DebugHook, public DebugInput::Listener, public StoppedProgram {
public:
    enum class Step { None, In, Over, Out }; // None: continue

    struct Settings {
        std::string fileName; // as the client named the program, for error messages
        bool stopOnEntry = false;
        bool noDebug = false; // run to the end: no breakpoints, steps or stops on errors
        RunOptions options;
        ClientFormat format;
        Json source; // the protocol's Source of the program
    };

    Debuggee(Program& program, DapChannel& channel, Settings settings);
    Debuggee(const Debuggee&) = delete;
    Debuggee& operator=(const Debuggee&) = delete;
    ~Debuggee() override; // ends the program and waits for its thread

    // Protocol thread.
    bool start();
    void setBreakpoints(std::vector<Breakpoint> breakpoints);
    // Answers `request`, then lets the stopped program go on; false when it
    // is not stopped.
    bool resume(Step step, const Json& request);
    void pause();
    // Ends the program; it reports `terminated`, not `exited`.
    void terminate();
    void join();
    // Has the program's thread answer a request of the Inspector's; false
    // when the program is not stopped.
    bool inspect(const Json& request);
    void addInput(std::string text);
    bool finished();

    // DebugHook: the program's thread.
    void statement(const Stmt& stmt) override;
    void enterFrame(const FunctionDecl& function, Value* frame) override;
    void leaveFrame() override;

    // DebugInput::Listener
    void waitingForInput(bool waiting) override;
    bool keepWaiting() override;

    // StoppedProgram
    const std::vector<DebugFrame>& frames() const override { return frames_; }
    const std::vector<Value>& globals() const override;
    const RuntimeError* error() const override { return error_ ? &*error_ : nullptr; }
    Value evaluate(const Expr& expr, const DebugFrame& frame) override;

private:
    enum class Outcome { Resumed, Terminated };
    struct Command {
        Json request; // to answer, unless this resumes the program
        bool resume = false;
        Step step = Step::None;
    };
    struct Condition {
        ExprPtr expr;
        std::string error;
    };

    void run();
    bool reportError(const RuntimeError& error);
    Outcome stop(const char* reason, const std::string& text = {}, int breakpointId = 0);
    bool answer(const Json& request);
    void cancelCommands();
    bool attend();
    void evaluationStep(const Stmt& stmt);
    void installBreakpoints(std::vector<Breakpoint> breakpoints);
    int breakpointHit(int line);
    bool conditionHolds(const Breakpoint& breakpoint);
    void console(const std::string& text);

    Program& program_;
    DapChannel& channel_;
    Settings settings_;
    DebugOutput outputBuffer_;
    std::ostream output_;
    DebugInput inputBuffer_;
    std::istream input_;
    Inspector inspector_;
    NativeThread thread_;
    Interpreter* interpreter_ = nullptr;

    // Shared with the protocol thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable commandsChanged_;
    std::deque<Command> commands_;
    bool stopped_ = false;
    bool resumeQueued_ = false;
    bool pauseRequested_ = false;
    bool terminateRequested_ = false;
    bool finished_ = false;
    std::optional<std::vector<Breakpoint>> newBreakpoints_;
    std::atomic<bool> attention_{false}; // one of the above wants the program's notice

    // The program's thread only.
    std::vector<DebugFrame> frames_;
    std::uint64_t lastFrameId_ = 0;
    Step step_ = Step::None;
    const char* stepReason_ = "step";
    std::uint64_t stepFrame_ = 0;
    std::vector<Breakpoint> breakpoints_;
    std::vector<unsigned char> breakpointLines_;
    std::unordered_map<int, Condition> conditions_; // by breakpoint id, compiled at the first hit
    bool evaluating_ = false;
    std::uint64_t evaluationSteps_ = 0;
    std::uint32_t stepsSinceSend_ = 0;
    std::optional<RuntimeError> error_;
};

} // namespace tarvik
