/*
 * Answers a debug client: reads one request after another on the calling thread and leaves the
 * running program to a Debuggee. The program starts once both launch and configurationDone have
 * come, in either order. Launch loads and compiles the file and notes which lines hold statements;
 * breakpoints are kept per path as asked for and placed on those lines, again after each change.
 * Stepping and inspection go to the Debuggee, which can turn them down. The end of the input or a
 * disconnect request ends the program and the loop.
 */
#include "debug/debug_session.h"

#include "debug/expression_compiler.h"
#include "debug/inspector.h"
#include "lang/file_io.h"
#include "lang/toolchain.h"

#include <iterator>
#include <ostream>
#include <sstream>
#include <tuple>

namespace tarvik {

namespace {

std::string utf8Path(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The lines a breakpoint can stop on: those where a statement starts.
void collectLines(const std::vector<StmtPtr>& block, const FunctionDecl* function,
                  std::map<int, const FunctionDecl*>& lines)
{
    for (const auto& stmt : block) {
        // emplace keeps the first entry, so a line shared by several statements belongs to the
        // block visited first; load() visits the top level before the functions.
        lines.emplace(stmt->pos.line, function);
        collectLines(stmt->body, function, lines);
        collectLines(stmt->elseIfs, function, lines);
        collectLines(stmt->elseBody, function, lines);
    }
}

Json capabilities()
{
    Json body = Json::object();
    body.set("supportsConfigurationDoneRequest", true);
    body.set("supportsConditionalBreakpoints", true);
    body.set("supportsEvaluateForHovers", true);
    body.set("supportsTerminateRequest", true);
    body.set("supportsExceptionInfoRequest", true);
    body.set("exceptionBreakpointFilters", Json::array());
    // Lines typed in the console while the program runs are its input.
    body.set("supportsTarvikInput", true);
    return body;
}

} // namespace

DebugSession::DebugSession(std::istream& in, std::ostream& out, std::ostream& log, RunOptions options)
    : channel_(in, out), log_(log), options_(options)
{
}

int DebugSession::run()
{
    for (;;) {
        Json message;
        std::string error;
        switch (channel_.read(message, error)) {
        case MessageFraming::ReadStatus::End:
            endSession();
            return 0;
        case MessageFraming::ReadStatus::Malformed:
            log_ << "tarvik debug: " << error << '\n' << std::flush;
            break;
        case MessageFraming::ReadStatus::Message:
            if (message["type"].toString() != "request") {
                log_ << "tarvik debug: अनुरोध बाहेक अरू सन्देश बेवास्ता गरियो\n" << std::flush;
            } else if (message["command"].toString().empty()) {
                channel_.fail(message, "अनुरोधमा 'command' छैन");
            } else if (!handle(message)) {
                return 0;
            }
            break;
        }
    }
}

// Sends each request on by its command. False, for disconnect alone, tells run() to stop; an
// unknown command gets a failed response and the session goes on.
bool DebugSession::handle(const Json& request)
{
    const std::string& command = request["command"].toString();
    if (command == "initialize") {
        initialize(request);
    } else if (command == "launch") {
        launch(request);
    } else if (command == "setBreakpoints") {
        setBreakpoints(request);
    } else if (command == "setExceptionBreakpoints") {
        // The capabilities offer no exception filters, so there is nothing to store and an empty
        // answer is enough.
        channel_.respond(request);
    } else if (command == "configurationDone") {
        configurationDone(request);
    } else if (command == "threads") {
        Json thread = Json::object();
        thread.set("id", 1);
        thread.set("name", "मुख्य");
        Json threads = Json::array();
        threads.push(std::move(thread));
        channel_.respond(request, Json::object().set("threads", std::move(threads)));
    } else if (command == "continue") {
        resume(request, Debuggee::Step::None);
    } else if (command == "next") {
        resume(request, Debuggee::Step::Over);
    } else if (command == "stepIn") {
        resume(request, Debuggee::Step::In);
    } else if (command == "stepOut") {
        resume(request, Debuggee::Step::Out);
    } else if (command == "pause") {
        if (debuggee_)
            debuggee_->pause();
        channel_.respond(request);
    } else if (command == "evaluate") {
        evaluate(request);
    } else if (Inspector::answers(command)) {
        // When inspect() takes the request, nothing is sent from here; false means that the
        // session has to answer.
        if (!debuggee_ || !debuggee_->inspect(request))
            channel_.fail(request, "कार्यक्रम रोकिएको छैन");
    } else if (command == "terminate") {
        terminate(request);
    } else if (command == "disconnect") {
        // The program is ended and joined before the answer, so its last events reach the client
        // first.
        endSession();
        channel_.respond(request);
        return false;
    } else {
        channel_.fail(request, "'" + command + "' अनुरोध समर्थित छैन");
    }
    return true;
}

void DebugSession::initialize(const Json& request)
{
    const Json& args = request["arguments"];
    format_.linesStartAt1 = args["linesStartAt1"].toBool(true);
    format_.columnsStartAt1 = args["columnsStartAt1"].toBool(true);
    channel_.respond(request, capabilities());
    // Breakpoints may come before or after launch: both orders are in use.
    channel_.event("initialized");
}

void DebugSession::launch(const Json& request)
{
    if (launched_) {
        channel_.fail(request, "कार्यक्रम पहिले नै सुरु भइसकेको छ");
        return;
    }
    std::string error;
    // A failed load leaves launched_ false, so the client may send launch again.
    if (!load(request["arguments"], error)) {
        channel_.fail(request, error);
        return;
    }
    // Set before placeAll(), since place() gives no verdict until then. The launch response goes
    // out ahead of the breakpoint events.
    launched_ = true;
    channel_.respond(request);
    placeAll(true);
    if (configured_)
        startProgram();
}

// Reads and checks the program the launch request names.
bool DebugSession::load(const Json& args, std::string& error)
{
    fileName_ = args["program"].toString();
    if (fileName_.empty()) {
        error = "launch मा 'program' चाहिन्छ";
        return false;
    }
    stopOnEntry_ = args["stopOnEntry"].toBool();
    noDebug_ = args["noDebug"].toBool();
    const std::string& workDir = args["cwd"].toString();
    std::error_code failed;
    if (!workDir.empty()) {
        // Changes the folder of the whole process, and does so before the source is read, so a
        // relative program path is resolved inside `cwd`.
        std::filesystem::current_path(pathFromUtf8(workDir), failed);
        if (failed) {
            error = workDir + ": फोल्डर खोल्न सकिएन";
            return false;
        }
    }
    std::string source;
    if (!readWholeFile(pathFromUtf8(fileName_), source)) {
        error = fileName_ + ": फाइल पढ्न सकिएन";
        return false;
    }
    path_ = std::filesystem::absolute(pathFromUtf8(fileName_), failed).lexically_normal();
    source_ = Json::object();
    source_.set("name", utf8Path(path_.filename()));
    source_.set("path", utf8Path(path_));
    std::ostringstream errors;
    // Compile errors do not fail the launch: they are kept as text and reported when the program
    // would start.
    Toolchain::compile(fileName_, source, errors, program_);
    compileErrors_ = errors.str();
    collectLines(program_.main, nullptr, statementLines_);
    for (const auto& function : program_.functions) {
        collectLines(function->body, function.get(), statementLines_);
        headerLines_.emplace(function->pos.line, function.get());
    }
    return true;
}

bool DebugSession::isProgram(const std::string& path) const
{
    std::error_code failed;
    const std::filesystem::path other = pathFromUtf8(path);
    // equivalent() sees through links and different spellings but needs files that exist; when it
    // finds no match, normalised absolute paths are compared instead.
    if (std::filesystem::equivalent(other, path_, failed))
        return true;
    return std::filesystem::absolute(other, failed).lexically_normal() == path_;
}

void DebugSession::setBreakpoints(const Json& request)
{
    const Json& args = request["arguments"];
    const std::string& path = args["source"]["path"].toString();
    std::vector<Requested> list;
    for (const Json& item : args["breakpoints"].toArray()) {
        const auto line = static_cast<int>(item["line"].toInteger());
        // Each entry gets a new id, even for a line asked for before, since the new list replaces
        // the earlier one.
        list.push_back({++lastBreakpointId_, format_.lineFromClient(line), item["condition"].toString()});
    }
    if (!args.contains("breakpoints")) { // the protocol's older form
        for (const Json& line : args["lines"].toArray())
            list.push_back({++lastBreakpointId_, format_.lineFromClient(static_cast<int>(line.toInteger())), {}});
    }
    Json results = Json::array();
    // place() is called here for its verdict alone. The list in use is rebuilt by placeAll()
    // below, once requested_ holds the new request.
    std::vector<Breakpoint> unused;
    for (const Requested& requested : list) {
        if (launched_ && !isProgram(path)) {
            Json breakpoint = Json::object();
            breakpoint.set("id", requested.id);
            breakpoint.set("verified", false);
            breakpoint.set("message", "यो फाइल चलिरहेको कार्यक्रम होइन");
            results.push(std::move(breakpoint));
        } else {
            results.push(place(requested, unused));
        }
    }
    // Replaces all earlier requests for this path, so an empty list clears them.
    requested_[path] = std::move(list);
    channel_.respond(request, Json::object().set("breakpoints", std::move(results)));
    if (launched_)
        placeAll(false);
}

// The line a breakpoint asked for on `line` stops at, or 0: the first
// statement from there on, if it belongs to the function the line is in
// (the one whose header or statement comes last up to the line).
int DebugSession::stopLine(int line) const
{
    const auto next = statementLines_.lower_bound(line);
    if (next == statementLines_.end())
        return 0;
    if (next->first == line)
        return line;
    int anchor = 0;
    // Null stands for the top level, which also owns lines with no statement or header before
    // them.
    const FunctionDecl* owner = nullptr;
    if (next != statementLines_.begin())
        std::tie(anchor, owner) = *std::prev(next);
    // upper_bound and one step back give the last header at or before the line. It decides the
    // owner if it comes after the last statement.
    if (auto header = headerLines_.upper_bound(line); header != headerLines_.begin()) {
        --header;
        if (header->first > anchor)
            owner = header->second;
    }
    return owner == next->second ? next->first : 0;
}

// Where a breakpoint asked for on a line lands. Before launch nothing can
// be said yet.
Json DebugSession::place(const Requested& requested, std::vector<Breakpoint>& placed) const
{
    Json breakpoint = Json::object();
    breakpoint.set("id", requested.id);
    breakpoint.set("verified", false);
    // A breakpoint that cannot be placed is reported on the line asked for; for a placed one, the
    // line it moves to replaces this below.
    breakpoint.set("line", format_.lineToClient(requested.line));
    if (!launched_) {
        breakpoint.set("message", "कार्यक्रम सुरु भएपछि जाँचिन्छ");
        return breakpoint;
    }
    const int line = stopLine(requested.line);
    if (line == 0) {
        breakpoint.set("message", "यो लाइनमा रोकिने ठाउँ छैन");
        return breakpoint;
    }
    std::string error;
    // The condition is parsed here to report errors early; the breakpoint stores its text, not the
    // parsed form.
    if (!requested.condition.empty() && !ExpressionCompiler::parse(requested.condition, error)) {
        breakpoint.set("message", "शर्तमा त्रुटि: " + error);
        return breakpoint;
    }
    breakpoint.set("verified", true);
    breakpoint.set("line", format_.lineToClient(line));
    placed.push_back({requested.id, line, requested.condition});
    return breakpoint;
}

// Places the breakpoints of the program's file; `announce` tells the client
// about those asked for before the launch.
void DebugSession::placeAll(bool announce)
{
    // Rebuilt from scratch, since a request changes one path while several spellings can name the
    // program's file.
    breakpoints_.clear();
    for (const auto& [path, list] : requested_) {
        const bool ours = isProgram(path);
        for (const Requested& requested : list) {
            std::vector<Breakpoint> unused;
            // For another file the result still supplies the id and line, while the placed entry
            // goes into a list that is thrown away.
            Json breakpoint = place(requested, ours ? breakpoints_ : unused);
            if (!ours)
                breakpoint.set("verified", false).set("message", "यो फाइल चलिरहेको कार्यक्रम होइन");
            if (announce) {
                Json body = Json::object();
                body.set("reason", "changed");
                body.set("breakpoint", std::move(breakpoint));
                channel_.event("breakpoint", std::move(body));
            }
        }
    }
    // At launch there is no program yet; startProgram() hands the list over then.
    if (debuggee_)
        debuggee_->setBreakpoints(breakpoints_);
}

void DebugSession::configurationDone(const Json& request)
{
    configured_ = true;
    channel_.respond(request);
    if (launched_)
        startProgram();
}

void DebugSession::startProgram()
{
    // Guards against a second configurationDone, and against a start after terminate(), which sets
    // the flag too.
    if (started_)
        return;
    started_ = true;
    if (!compileErrors_.empty()) { // as `tarvik run` reports them
        output("stderr", compileErrors_);
        channel_.event("exited", Json::object().set("exitCode", 1));
        channel_.event("terminated");
        return;
    }
    Debuggee::Settings settings{fileName_, stopOnEntry_, noDebug_, options_, format_, source_};
    debuggee_ = std::make_unique<Debuggee>(program_, channel_, std::move(settings));
    // Has to come before start(), or the program could run past a line before its breakpoint is
    // known.
    debuggee_->setBreakpoints(breakpoints_);
    if (!debuggee_->start()) {
        // With the object gone, later step and inspect requests are refused, as they are before a
        // start.
        debuggee_.reset();
        output("stderr", "कार्यक्रम चलाउन सकिएन: थ्रेड सुरु भएन\n");
        channel_.event("terminated");
    }
}

void DebugSession::resume(const Json& request, Debuggee::Step step)
{
    if (!debuggee_ || !debuggee_->resume(step, request))
        channel_.fail(request, "कार्यक्रम रोकिएको छैन");
}

// While the program is stopped: an expression to evaluate. While it runs:
// a line the user typed in the console (context "repl") for it to read.
void DebugSession::evaluate(const Json& request)
{
    // Tried first, so the same console line is an expression while the program is stopped and
    // input while it runs.
    if (debuggee_ && debuggee_->inspect(request))
        return;
    const Json& args = request["arguments"];
    if (args["context"].toString() == "repl" && debuggee_ && !debuggee_->finished()) {
        debuggee_->addInput(args["expression"].toString() + "\n");
        Json body = Json::object();
        body.set("result", "");
        body.set("variablesReference", 0);
        channel_.respond(request, std::move(body));
        return;
    }
    channel_.fail(request, "कार्यक्रम रोकिएको बेला मात्र मूल्याङ्कन गर्न सकिन्छ");
}

void DebugSession::terminate(const Json& request)
{
    // Answered first, so that the response goes out before the `terminated` event this request
    // leads to.
    channel_.respond(request);
    if (debuggee_) {
        debuggee_->terminate(); // it reports `terminated` once it has ended
    } else if (!started_) {
        // Setting the flag keeps a later configurationDone from running the program. If the flag
        // is already set and there is no Debuggee, `terminated` has been sent before.
        started_ = true;
        channel_.event("terminated");
    }
}

// Asks the program to end and then waits for it, so once this returns its thread sends nothing
// more on the channel. Without a program it does nothing.
void DebugSession::endSession()
{
    if (debuggee_) {
        debuggee_->terminate();
        debuggee_->join();
    }
}

// Carries the session's own text when no program is running, so it goes straight to the channel
// and not through the program's output buffer.
void DebugSession::output(const char* category, const std::string& text)
{
    Json body = Json::object();
    body.set("category", category);
    body.set("output", text);
    channel_.event("output", std::move(body));
}

} // namespace tarvik
