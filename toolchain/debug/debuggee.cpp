#include "debug/debuggee.h"

#include "debug/dap_channel.h"
#include "debug/expression_compiler.h"
#include "lang/diagnostics.h"
#include "lang/interpreter.h"
#include "lang/program.h"
#include "lang/program_exit.h"

#include <algorithm>

namespace tarvik {

namespace {

// Reserved, not committed: deep recursion reaches the interpreter's own
// limit long before this.
constexpr std::size_t kStackSize = std::size_t{64} << 20;
// Statements an evaluation (a watch, a condition) may run, so that an
// endless loop in a called function cannot hang the debugger.
constexpr std::uint64_t kMaxEvaluationSteps = 1'000'000;
// Statements between looks at the clock for output that waits to be sent.
constexpr std::uint32_t kStepsPerOutputCheck = 1u << 14;

// Unwinds the program's thread when the session ends the program. Not an
// std::exception, so that the interpreter does not turn it into an error.
struct Terminated {};

void endIf(bool terminated)
{
    if (terminated)
        throw Terminated{};
}

} // namespace

Debuggee::Debuggee(Program& program, DapChannel& channel, Settings settings)
    : program_(program),
      channel_(channel),
      settings_(std::move(settings)),
      outputBuffer_(channel),
      output_(&outputBuffer_),
      inputBuffer_(*this),
      input_(&inputBuffer_),
      inspector_(program, settings_.format, settings_.source)
{
}

Debuggee::~Debuggee()
{
    terminate();
    join();
}

// ---- The protocol thread ------------------------------------------------------

bool Debuggee::start()
{
    return thread_.start([this] { run(); }, kStackSize);
}

void Debuggee::setBreakpoints(std::vector<Breakpoint> breakpoints)
{
    const std::lock_guard lock(mutex_);
    newBreakpoints_ = std::move(breakpoints);
    attention_ = true;
}

bool Debuggee::resume(Step step, const Json& request)
{
    const std::lock_guard lock(mutex_);
    if (!stopped_ || resumeQueued_)
        return false;
    Json body = Json::object();
    if (step == Step::None)
        body.set("allThreadsContinued", true);
    channel_.respond(request, std::move(body)); // before the program can stop again
    commands_.push_back({{}, true, step});
    resumeQueued_ = true;
    commandsChanged_.notify_all();
    return true;
}

void Debuggee::pause()
{
    {
        const std::lock_guard lock(mutex_);
        if (stopped_ && !resumeQueued_)
            return; // already where a pause would bring it
        pauseRequested_ = true;
        attention_ = true;
    }
    inputBuffer_.wake();
}

void Debuggee::terminate()
{
    {
        const std::lock_guard lock(mutex_);
        terminateRequested_ = true;
        attention_ = true;
        commandsChanged_.notify_all();
    }
    inputBuffer_.wake();
}

void Debuggee::join()
{
    thread_.join();
}

bool Debuggee::inspect(const Json& request)
{
    const std::lock_guard lock(mutex_);
    if (!stopped_ || resumeQueued_)
        return false;
    commands_.push_back({request, false, Step::None});
    commandsChanged_.notify_all();
    return true;
}

void Debuggee::addInput(std::string text)
{
    inputBuffer_.addText(std::move(text));
}

bool Debuggee::finished()
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

// ---- The program's thread -----------------------------------------------------

void Debuggee::run()
{
    Interpreter interpreter(program_, settings_.options, input_, output_);
    interpreter_ = &interpreter;
    interpreter.setDebugHook(this);
    frames_.push_back({nullptr, nullptr, nullptr, ++lastFrameId_});
    if (settings_.stopOnEntry && !settings_.noDebug) {
        step_ = Step::In;
        stepReason_ = "entry";
    }
    bool terminated = false;
    int exitCode = 0;
    try {
        interpreter.run();
    } catch (const RuntimeError& error) {
        exitCode = 1;
        terminated = reportError(error);
    } catch (const ProgramExit& exit) {
        exitCode = exit.code;
    } catch (const Terminated&) {
        terminated = true;
    }
    outputBuffer_.sendPending();
    {
        // A read cut short by the end of the session lets the program end on its own.
        const std::lock_guard lock(mutex_);
        terminated = terminated || terminateRequested_;
    }
    if (!terminated)
        channel_.event("exited", Json::object().set("exitCode", exitCode));
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        stopped_ = false;
    }
    cancelCommands();
    inspector_.forgetReferences();
    frames_.clear();
    interpreter_ = nullptr;
    channel_.event("terminated");
}

// The program stops where the error happened, its variables as they were;
// going on from there ends it as `tarvik run` would. True when the session
// ended the program meanwhile.
bool Debuggee::reportError(const RuntimeError& error)
{
    if (!settings_.noDebug) {
        error_.emplace(error);
        const Outcome outcome = stop("exception", error.what());
        error_.reset();
        if (outcome == Outcome::Terminated)
            return true;
    }
    outputBuffer_.sendPending();
    Json body = Json::object();
    body.set("category", "stderr");
    body.set("output", Diagnostics::formatOne(settings_.fileName, error.pos, error.what()));
    channel_.event("output", std::move(body));
    return false;
}

Debuggee::Outcome Debuggee::stop(const char* reason, const std::string& text, int breakpointId)
{
    outputBuffer_.sendPending();
    step_ = Step::None;
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        pauseRequested_ = false; // a pause asked for meanwhile is this stop
    }
    Json body = Json::object();
    body.set("reason", reason);
    body.set("threadId", 1);
    body.set("allThreadsStopped", true);
    if (!text.empty()) {
        body.set("description", text);
        body.set("text", text);
    }
    if (breakpointId != 0) {
        Json ids = Json::array();
        ids.push(breakpointId);
        body.set("hitBreakpointIds", std::move(ids));
    }
    channel_.event("stopped", std::move(body));
    for (;;) {
        Command command;
        {
            std::unique_lock lock(mutex_);
            commandsChanged_.wait(lock, [this] { return terminateRequested_ || !commands_.empty(); });
            if (terminateRequested_) {
                stopped_ = false;
                resumeQueued_ = false;
                lock.unlock();
                cancelCommands();
                inspector_.forgetReferences();
                return Outcome::Terminated;
            }
            command = std::move(commands_.front());
            commands_.pop_front();
            if (command.resume) {
                stopped_ = false;
                resumeQueued_ = false;
            }
        }
        if (!command.resume) {
            if (!answer(command.request)) {
                cancelCommands();
                inspector_.forgetReferences();
                return Outcome::Terminated;
            }
            continue;
        }
        inspector_.forgetReferences();
        step_ = command.step;
        stepReason_ = "step";
        stepFrame_ = frames_.back().id;
        return Outcome::Resumed;
    }
}

// False when the session ended the program while answering.
bool Debuggee::answer(const Json& request)
{
    Json body;
    std::string error;
    try {
        if (inspector_.answer(request, *this, body, error))
            channel_.respond(request, std::move(body));
        else
            channel_.fail(request, error);
    } catch (const Terminated&) {
        channel_.fail(request, "कार्यक्रम बन्द भयो");
        return false;
    } catch (const std::bad_alloc&) {
        channel_.fail(request, "मेमोरी पुगेन");
    }
    return true;
}

void Debuggee::cancelCommands()
{
    std::deque<Command> pending;
    {
        const std::lock_guard lock(mutex_);
        pending.swap(commands_);
        resumeQueued_ = false;
    }
    for (const Command& command : pending) {
        if (!command.resume)
            channel_.fail(command.request, "कार्यक्रम चलिरहेको छैन");
    }
}

void Debuggee::statement(const Stmt& stmt)
{
    if (evaluating_) {
        evaluationStep(stmt);
        return;
    }
    DebugFrame& frame = frames_.back();
    frame.stmt = &stmt;
    if (attention_.load(std::memory_order_relaxed) && attend())
        return;
    if (++stepsSinceSend_ == kStepsPerOutputCheck) {
        stepsSinceSend_ = 0;
        outputBuffer_.sendIfStale();
    }
    const auto line = static_cast<std::size_t>(stmt.pos.line);
    if (line < breakpointLines_.size() && breakpointLines_[line]) {
        if (const int id = breakpointHit(stmt.pos.line)) {
            endIf(stop("breakpoint", {}, id) == Outcome::Terminated);
            return;
        }
    }
    if (step_ == Step::In || (step_ == Step::Over && frame.id == stepFrame_))
        endIf(stop(stepReason_) == Outcome::Terminated);
}

void Debuggee::enterFrame(const FunctionDecl& function, Value* frame)
{
    if (!evaluating_)
        frames_.push_back({&function, frame, nullptr, ++lastFrameId_});
}

// Leaving the frame a step started in stops in its caller, at the
// statement that made the call.
void Debuggee::leaveFrame()
{
    if (evaluating_)
        return;
    const std::uint64_t left = frames_.back().id;
    frames_.pop_back();
    if (step_ != Step::None && left == stepFrame_)
        endIf(stop("step") == Outcome::Terminated);
}

// Pause, end and new breakpoints, asked for by the protocol thread. True
// when the program stopped here.
bool Debuggee::attend()
{
    std::optional<std::vector<Breakpoint>> breakpoints;
    bool pause = false;
    {
        const std::lock_guard lock(mutex_);
        endIf(terminateRequested_);
        breakpoints.swap(newBreakpoints_);
        pause = pauseRequested_;
        pauseRequested_ = false;
        attention_ = false;
    }
    if (breakpoints)
        installBreakpoints(std::move(*breakpoints));
    if (!pause)
        return false;
    endIf(stop("pause") == Outcome::Terminated);
    return true;
}

void Debuggee::evaluationStep(const Stmt& stmt)
{
    if (++evaluationSteps_ > kMaxEvaluationSteps)
        throw RuntimeError(stmt.pos, "मूल्याङ्कन धेरै लामो भयो: " + std::to_string(kMaxEvaluationSteps)
                                         + " कदमपछि रोकियो");
    if (attention_.load(std::memory_order_relaxed)) {
        const std::lock_guard lock(mutex_);
        endIf(terminateRequested_);
    }
}

void Debuggee::installBreakpoints(std::vector<Breakpoint> breakpoints)
{
    breakpoints_.clear();
    breakpointLines_.clear();
    conditions_.clear();
    if (settings_.noDebug)
        return;
    breakpoints_ = std::move(breakpoints);
    for (const Breakpoint& breakpoint : breakpoints_) {
        const auto line = static_cast<std::size_t>(std::max(breakpoint.line, 0));
        if (line >= breakpointLines_.size())
            breakpointLines_.resize(line + 1, 0);
        breakpointLines_[line] = 1;
    }
}

// The id of a breakpoint on the line whose condition holds, or 0.
int Debuggee::breakpointHit(int line)
{
    for (const Breakpoint& breakpoint : breakpoints_) {
        if (breakpoint.line == line && conditionHolds(breakpoint))
            return breakpoint.id;
    }
    return 0;
}

// A condition that cannot be checked stops the program, with the reason
// in the console: the learner sees the mistake where it matters.
bool Debuggee::conditionHolds(const Breakpoint& breakpoint)
{
    if (breakpoint.condition.empty())
        return true;
    auto [entry, added] = conditions_.try_emplace(breakpoint.id);
    Condition& condition = entry->second;
    if (added) {
        condition.expr = ExpressionCompiler::parse(breakpoint.condition, condition.error);
        if (condition.expr)
            ExpressionCompiler::resolve(program_, *condition.expr, frames_.back().function, condition.error);
    }
    std::string error = condition.error;
    if (error.empty()) {
        try {
            return evaluate(*condition.expr, frames_.back()).truthy();
        } catch (const RuntimeError& failure) {
            error = failure.what();
        }
    }
    console("शर्त '" + breakpoint.condition + "' जाँच्न सकिएन: " + error + "\n");
    return true;
}

void Debuggee::console(const std::string& text)
{
    Json body = Json::object();
    body.set("category", "console");
    body.set("output", text);
    channel_.event("output", std::move(body));
}

void Debuggee::waitingForInput(bool waiting)
{
    outputBuffer_.sendPending(); // the question comes before the wait
    channel_.event("tarvikInput", Json::object().set("waiting", waiting));
}

bool Debuggee::keepWaiting()
{
    {
        const std::lock_guard lock(mutex_);
        if (terminateRequested_)
            return false;
        if (!pauseRequested_)
            return true;
        pauseRequested_ = false;
    }
    return stop("pause") == Outcome::Resumed;
}

const std::vector<Value>& Debuggee::globals() const
{
    return interpreter_->globals();
}

Value Debuggee::evaluate(const Expr& expr, const DebugFrame& frame)
{
    // While evaluating, the hooks neither stop nor follow frames, and a
    // पढ() finds the end of the input instead of waiting.
    struct Evaluating {
        Debuggee& debuggee;
        explicit Evaluating(Debuggee& d) : debuggee(d)
        {
            debuggee.evaluating_ = true;
            debuggee.evaluationSteps_ = 0;
            debuggee.inputBuffer_.setRefusing(true);
        }
        ~Evaluating()
        {
            debuggee.evaluating_ = false;
            debuggee.inputBuffer_.setRefusing(false);
            debuggee.input_.clear();
            debuggee.outputBuffer_.sendPending();
        }
    } evaluating(*this);
    try {
        return interpreter_->evaluate(expr, frame.locals);
    } catch (const ProgramExit&) {
        throw RuntimeError(expr.pos, "मूल्याङ्कनमा बन्द() ले कार्यक्रम अन्त्य गर्दैन");
    }
}

} // namespace tarvik
