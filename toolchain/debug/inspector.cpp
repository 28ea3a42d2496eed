/*
 * Turns a debugger client's request about a stopped program into a JSON body. answer() picks the
 * handler by command name and converts the exceptions thrown below it into an error text. Frame
 * ids from stackTrace lead to scopes and evaluate, and the references that scopes, variables and
 * evaluate hand out lead back into variables. Those references live in store_, which the handlers
 * share until it is cleared. Printed values are cut to a bounded length on the way out.
 */
#include "debug/inspector.h"

#include "debug/debug_frame.h"
#include "debug/expression_compiler.h"
#include "debug/stopped_program.h"
#include "lang/instance_object.h"
#include "lang/list_object.h"
#include "lang/map_object.h"
#include "lang/program.h"
#include "lang/runtime_error.h"

#include <algorithm>

namespace tarvik {

namespace {

// Longer values are cut: a list of a million items would swamp the client
// and take long to print at every stop.
constexpr std::size_t kMaxShown = 4096;
// Applied before a list or map is printed, so a huge one is not turned into text in full just to
// be cut by shown().
constexpr std::size_t kMaxItemsShown = 200;

// Thrown by the handlers when a request cannot be met; answer() catches it, so it does not leave
// this class.
struct RequestError {
    std::string message;
};

// A long list or map as its first items, printed the same way.
std::string preview(const Value& value)
{
    // Exactly 200 items still print whole; the cut starts at 201.
    if (value.is(ValueKind::List) && value.asList().items.size() > kMaxItemsShown) {
        const auto& items = value.asList().items;
        std::string text = Value::list({items.begin(), items.begin() + kMaxItemsShown}).toText();
        // Drops the closing bracket, which must be the last single byte of the text, and puts it
        // back after the ellipsis.
        return text.substr(0, text.size() - 1) + ", …]";
    }
    if (value.is(ValueKind::Map) && value.asMap().entries().size() > kMaxItemsShown) {
        const auto& entries = value.asMap().entries();
        // A fresh map takes the first entries, so the program's own map is not changed by printing
        // it.
        Value first = Value::map();
        for (std::size_t i = 0; i < kMaxItemsShown; ++i)
            first.asMap().set(entries[i].first, entries[i].second);
        std::string text = first.toText();
        return text.substr(0, text.size() - 1) + ", …}";
    }
    return value.toText();
}

// Limits the text by bytes, not characters. The result can exceed kMaxShown by the bytes of the
// ellipsis.
std::string shown(const Value& value)
{
    std::string text = preview(value);
    if (text.size() <= kMaxShown)
        return text;
    std::size_t end = kMaxShown;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts at
    // 4095, text[4096] is such a byte, so end steps back to 4095 and the whole character is
    // dropped. Reading text[end] is in range because the text is longer than kMaxShown here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not inside a character
    text.resize(end);
    return text + "…";
}

// A map key as it appears when the map is printed.
std::string keyName(const Value& key)
{
    return key.is(ValueKind::Text) ? '"' + key.asText() + '"' : key.toText();
}

// The [first, last) part of `total` items that a paged request asks for;
// a count of 0 means all the rest.
std::pair<std::size_t, std::size_t> page(std::int64_t start, std::int64_t count, std::size_t total)
{
    // A negative start counts as 0 and one past the end gives an empty range. For start 150, count
    // 100 and total 200 the result is [150, 200).
    const std::size_t first = std::min(static_cast<std::size_t>(std::max<std::int64_t>(start, 0)), total);
    const std::size_t last = count > 0 ? std::min(total, first + static_cast<std::size_t>(count)) : total;
    return {first, last};
}

} // namespace

Inspector::Inspector(Program& program, ClientFormat format, Json source)
    : program_(program), format_(format), source_(std::move(source))
{
}

// The list must match the branches in answer(): whatever is accepted here without a branch there
// would be treated as exceptionInfo.
bool Inspector::answers(std::string_view command)
{
    return command == "stackTrace" || command == "scopes" || command == "variables" || command == "evaluate"
        || command == "exceptionInfo";
}

// Call it just for commands that answers() accepts, since the last branch does not check the name.
// A handler that throws does so before the assignment, so body keeps its old content on failure.
bool Inspector::answer(const Json& request, StoppedProgram& stopped, Json& body, std::string& error)
{
    const std::string& command = request["command"].toString();
    const Json& args = request["arguments"];
    try {
        if (command == "stackTrace")
            body = stackTrace(args, stopped);
        else if (command == "scopes")
            body = scopes(args, stopped);
        else if (command == "variables")
            body = variables(args, stopped);
        else if (command == "evaluate")
            body = evaluate(args, stopped);
        else
            body = exceptionInfo(stopped);
        return true;
    } catch (const RequestError& failure) {
        error = failure.message;
    } catch (const RuntimeError& failure) {
        // Evaluating the client's expression can fail like the program itself; the failure becomes
        // the reply's error text and does not end the stop.
        error = failure.what();
    }
    return false;
}

std::string Inspector::frameName(const DebugFrame& frame) const
{
    const FunctionDecl* function = frame.function;
    // The top level has no function declaration.
    if (!function)
        return "मुख्य कार्यक्रम";
    if (!function->isMethod())
        return function->name;
    const ClassDecl& owner = *program_.classes[static_cast<std::size_t>(function->classIndex)];
    // fieldSetup is an index into the program's functions, negative when the class has none.
    // Comparing addresses tells whether this frame runs that function, which gets a label of its
    // own instead of its name.
    if (owner.fieldSetup >= 0 && program_.functions[static_cast<std::size_t>(owner.fieldSetup)].get() == function)
        return owner.name + " (फिल्डहरू)";
    return owner.name + "." + function->name;
}

// Converts a client's frame id back into an index into frames(). Ids are the index plus one: with
// three frames, id 1 is the top level and id 3 the innermost call.
std::size_t Inspector::frameIndex(const Json& frameId, StoppedProgram& stopped) const
{
    const std::size_t count = stopped.frames().size();
    // Without an id the request means the innermost frame, which is stored last.
    if (frameId.isNull())
        return count - 1;
    const std::int64_t id = frameId.toInteger(0);
    // Checking the lower bound first keeps a negative id from turning into a huge unsigned number.
    if (id < 1 || static_cast<std::size_t>(id) > count)
        throw RequestError{"यो फ्रेम अब छैन"};
    return static_cast<std::size_t>(id) - 1;
}

Json Inspector::stackTrace(const Json& args, StoppedProgram& stopped) const
{
    const auto& frames = stopped.frames();
    // The page is counted from the innermost frame, in the order the client sees, not in storage
    // order.
    const auto [first, last] = page(args["startFrame"].toInteger(), args["levels"].toInteger(), frames.size());
    Json list = Json::array();
    for (std::size_t n = first; n < last; ++n) {
        // With three frames, n = 0 gives index 2. The id is built from this index, so a frame has
        // the same id whichever page it is sent in.
        const std::size_t index = frames.size() - 1 - n; // innermost first
        const DebugFrame& frame = frames[index];
        // A frame without a current statement falls back to where its function is declared, and
        // the top level to a default position.
        SourcePos pos = frame.stmt ? frame.stmt->pos : frame.function ? frame.function->pos : SourcePos{};
        // The error's own position can be more exact than the statement's, and it concerns the
        // innermost frame alone.
        if (n == 0 && stopped.error())
            pos = stopped.error()->pos;
        Json item = Json::object();
        item.set("id", static_cast<std::int64_t>(index + 1));
        item.set("name", frameName(frame));
        item.set("source", source_);
        item.set("line", format_.lineToClient(pos.line));
        item.set("column", format_.columnToClient(pos.column));
        list.push(std::move(item));
    }
    Json body = Json::object();
    body.set("stackFrames", std::move(list));
    // The full count, not the page's, so that the client knows whether to ask for more.
    body.set("totalFrames", static_cast<std::int64_t>(frames.size()));
    return body;
}

Json Inspector::scopes(const Json& args, StoppedProgram& stopped)
{
    const std::size_t index = frameIndex(args["frameId"], stopped);
    Json list = Json::array();
    // A locals reference is handed out just for frames with a function; variables() relies on this
    // when it reads frame.function->slotNames.
    if (stopped.frames()[index].function) {
        Json locals = Json::object();
        locals.set("name", "स्थानीय चलहरू");
        locals.set("presentationHint", "locals");
        locals.set("variablesReference", store_.locals(index));
        locals.set("expensive", false);
        list.push(std::move(locals));
    }
    Json globals = Json::object();
    globals.set("name", "विश्वव्यापी चलहरू");
    globals.set("variablesReference", store_.globals());
    globals.set("expensive", false);
    list.push(std::move(globals));
    Json body = Json::object();
    body.set("scopes", std::move(list));
    return body;
}

// Expands one reference into its children in two passes: first the names and values are gathered
// in named, then each pair is described, which may give the children references of their own.
Json Inspector::variables(const Json& args, StoppedProgram& stopped)
{
    const VariableStore::Entry* entry = store_.find(static_cast<int>(args["variablesReference"].toInteger(0)));
    if (!entry)
        throw RequestError{"यो चल अब देखाउन मिल्दैन"};
    // Entries are copied out: adding references below may move the store.
    std::vector<std::pair<std::string, Value>> named;
    switch (entry->kind) {
    case VariableStore::Kind::Locals: {
        const DebugFrame& frame = stopped.frames().at(entry->frame);
        const auto& names = frame.function->slotNames;
        for (std::size_t slot = 0; slot < names.size(); ++slot) {
            // An unset slot belongs to a variable without a value yet, so it is left out. Names
            // and values share the slot number.
            if (!frame.locals[slot].is(ValueKind::Unset))
                named.emplace_back(names[slot], frame.locals[slot]);
        }
        break;
    }
    case VariableStore::Kind::Globals: {
        const auto& globals = stopped.globals();
        for (std::size_t slot = 0; slot < globals.size(); ++slot) {
            if (!globals[slot].is(ValueKind::Unset))
                named.emplace_back(program_.globalNames[slot], globals[slot]);
        }
        break;
    }
    case VariableStore::Kind::Value: {
        // The container is held by copy for the same reason as the children.
        const Value container = entry->value;
        if (container.is(ValueKind::List)) {
            const auto& items = container.asList().items;
            // Paging applies to lists and maps; locals, globals and object fields are sent whole.
            const auto [first, last] = page(args["start"].toInteger(), args["count"].toInteger(), items.size());
            for (std::size_t i = first; i < last; ++i)
                named.emplace_back(std::to_string(i), items[i]);
        } else if (container.is(ValueKind::Map)) {
            const auto& entries = container.asMap().entries();
            const auto [first, last] = page(args["start"].toInteger(), args["count"].toInteger(), entries.size());
            for (std::size_t i = first; i < last; ++i)
                named.emplace_back(keyName(entries[i].first), entries[i].second);
        } else {
            // Whatever is neither list nor map is taken to be an object, so the store must give
            // references to no other kind.
            for (const auto& [symbol, value] : container.asObject().fields)
                named.emplace_back(program_.symbols.name(symbol), value);
        }
        break;
    }
    }
    Json list = Json::array();
    for (auto& [name, value] : named)
        list.push(variable(std::move(name), value));
    Json body = Json::object();
    body.set("variables", std::move(list));
    return body;
}

Json Inspector::variable(std::string name, const Value& value)
{
    Json item = Json::object();
    item.set("name", std::move(name));
    describeValue(value, item, "value");
    return item;
}

// Shared by variables and evaluate, whose replies differ in the key of the printed text: "value"
// for one, "result" for the other.
void Inspector::describeValue(const Value& value, Json& into, const char* textKey)
{
    into.set(textKey, shown(value));
    into.set("type", value.typeName());
    const int reference = store_.value(value);
    into.set("variablesReference", reference);
    // Reference 0 marks a value that cannot be opened, so it has no child count.
    if (reference == 0)
        return;
    // The counts are those of the real container, even where the printed text was cut, so the
    // client can page through all the items.
    if (value.is(ValueKind::List))
        into.set("indexedVariables", static_cast<std::int64_t>(value.asList().items.size()));
    else if (value.is(ValueKind::Map))
        into.set("namedVariables", static_cast<std::int64_t>(value.asMap().entries().size()));
    else
        into.set("namedVariables", static_cast<std::int64_t>(value.asObject().fields.size()));
}

Json Inspector::evaluate(const Json& args, StoppedProgram& stopped)
{
    const std::size_t index = frameIndex(args["frameId"], stopped);
    const DebugFrame& frame = stopped.frames()[index];
    std::string error;
    ExprPtr expr = ExpressionCompiler::parse(args["expression"].toString(), error);
    // resolve runs only if parse gave a tree; either one leaves its message in error. Names are
    // bound for this frame's function, and the evaluation below must use the same frame so that
    // the bindings fit its locals.
    if (!expr || !ExpressionCompiler::resolve(program_, *expr, frame.function, error))
        throw RequestError{error};
    const Value result = stopped.evaluate(*expr, frame);
    Json body = Json::object();
    describeValue(result, body, "result");
    return body;
}

Json Inspector::exceptionInfo(StoppedProgram& stopped) const
{
    const RuntimeError* error = stopped.error();
    // A stop without an error, such as one at a breakpoint, has nothing to report.
    if (!error)
        throw RequestError{"कार्यक्रम त्रुटिमा रोकिएको छैन"};
    Json body = Json::object();
    body.set("exceptionId", "त्रुटि");
    body.set("description", error->what());
    body.set("breakMode", "always");
    return body;
}

} // namespace tarvik
