/*
 * Runs a resolved program by walking its statement and expression trees. execStmt and eval recurse
 * into each other through callFunction, which lays out a frame on one shared value stack, fills it
 * with arguments and hands it to runFrame. Locals are reached by slot in the current frame,
 * globals by index in globals_. A return travels as Flow::Return up through the blocks while its
 * value waits in returnValue_. Steps are counted as statements run, so that a limit or a debugger
 * can step in.
 */
#include "lang/interpreter.h"

#include "lang/debug_hook.h"
#include "lang/index_check.h"
#include "lang/instance_object.h"
#include "lang/list_object.h"
#include "lang/map_object.h"
#include "lang/runtime_error.h"
#include "lang/utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <ostream>

namespace tarvik {

namespace {

constexpr std::size_t kStackSlots = std::size_t{1} << 18;

const char* opText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Subtract: return "-";
    case BinaryOp::Multiply: return "*";
    case BinaryOp::Divide: return "/";
    case BinaryOp::Remainder: return "%";
    case BinaryOp::Equal: return "==";
    case BinaryOp::NotEqual: return "!=";
    case BinaryOp::Less: return "<";
    case BinaryOp::LessEqual: return "<=";
    case BinaryOp::Greater: return ">";
    case BinaryOp::GreaterEqual: return ">=";
    }
    return "";
}

RuntimeError undefinedName(const Expr& expr)
{
    return RuntimeError(expr.pos, "'" + expr.name + "' परिभाषित छैन");
}

RuntimeError divisionByZero(const Expr& expr)
{
    return RuntimeError(expr.pos, "शून्यले भाग गर्न मिल्दैन");
}

// The default arm stands for >=, so callers must deal with equality and arithmetic first. Texts
// compare byte by byte, which for UTF-8 is code point order.
template <typename T>
Value compare(BinaryOp op, const T& a, const T& b)
{
    switch (op) {
    case BinaryOp::Less: return Value::boolean(a < b);
    case BinaryOp::LessEqual: return Value::boolean(a <= b);
    case BinaryOp::Greater: return Value::boolean(a > b);
    default: return Value::boolean(a >= b);
    }
}

// Integers wrap around on overflow (64-bit two's complement).
std::int64_t wrap(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

Value integerOp(const Expr& expr, std::int64_t a, std::int64_t b)
{
    // Signed overflow is undefined in C++, so sums, differences and products are formed on
    // unsigned copies and converted back: 9223372036854775807 + 1 gives -9223372036854775808.
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    switch (expr.op) {
    case BinaryOp::Add: return Value::integer(wrap(ua + ub));
    case BinaryOp::Subtract: return Value::integer(wrap(ua - ub));
    case BinaryOp::Multiply: return Value::integer(wrap(ua * ub));
    case BinaryOp::Divide:
        if (b == 0)
            throw divisionByZero(expr);
        // The smallest integer divided by -1 does not fit in 64 bits and would be undefined, so
        // this divisor becomes a negation, which wraps.
        if (b == -1)
            return Value::integer(wrap(0 - ua));
        // An exact quotient stays an integer and any other becomes a decimal: 6 / 3 is 2, 7 / 2 is
        // 3.5. Going through double can round operands beyond 2^53.
        if (a % b == 0)
            return Value::integer(a / b);
        return Value::decimal(static_cast<double>(a) / static_cast<double>(b));
    case BinaryOp::Remainder: {
        if (b == 0)
            throw divisionByZero(expr);
        if (b == -1)
            return Value::integer(0);
        const std::int64_t r = a % b;
        // C++ gives the remainder the sign of the dividend; adding the divisor when the signs
        // differ gives it the divisor's sign instead. For -7 % 3, r is -1 and the result 2; for 7
        // % -3, r is 1 and the result -2.
        return Value::integer(r != 0 && ((r < 0) != (b < 0)) ? r + b : r);
    }
    case BinaryOp::Equal: return Value::boolean(a == b);
    case BinaryOp::NotEqual: return Value::boolean(a != b);
    default: return compare(expr.op, a, b);
    }
}

Value decimalOp(const Expr& expr, double a, double b)
{
    switch (expr.op) {
    case BinaryOp::Add: return Value::decimal(a + b);
    case BinaryOp::Subtract: return Value::decimal(a - b);
    case BinaryOp::Multiply: return Value::decimal(a * b);
    case BinaryOp::Divide:
        if (b == 0.0)
            throw divisionByZero(expr);
        return Value::decimal(a / b);
    case BinaryOp::Remainder: {
        if (b == 0.0)
            throw divisionByZero(expr);
        const double r = std::fmod(a, b);
        // Same sign rule as for integers: -7.5 % 2.0 has r = -1.5 and gives 0.5.
        return Value::decimal(r != 0.0 && ((r < 0) != (b < 0)) ? r + b : r);
    }
    case BinaryOp::Equal: return Value::boolean(a == b);
    case BinaryOp::NotEqual: return Value::boolean(a != b);
    default: return compare(expr.op, a, b);
    }
}

// Operators on anything but two numbers: joining texts, joining lists,
// equality of any values and ordering of texts.
Value otherOp(const Expr& expr, const Value& a, const Value& b)
{
    switch (expr.op) {
    case BinaryOp::Equal: return Value::boolean(a.equals(b));
    case BinaryOp::NotEqual: return Value::boolean(!a.equals(b));
    case BinaryOp::Add:
        if (a.is(ValueKind::Text) || b.is(ValueKind::Text))
            return Value::text(a.toText() + b.toText());
        if (a.is(ValueKind::List) && b.is(ValueKind::List)) {
            // The left items are copied first, so neither operand changes: [1] + [2, 3] is a new
            // list [1, 2, 3].
            std::vector<Value> items = a.asList().items;
            const auto& more = b.asList().items;
            items.insert(items.end(), more.begin(), more.end());
            return Value::list(std::move(items));
        }
        break;
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual:
        if (a.is(ValueKind::Text) && b.is(ValueKind::Text))
            return compare(expr.op, a.asText(), b.asText());
        break;
    default: break;
    }
    throw RuntimeError(expr.pos, std::string("'") + opText(expr.op) + "' " + a.typeName() + " र "
                                     + b.typeName() + " मा प्रयोग गर्न मिल्दैन");
}

std::string displayName(const Program& program, const FunctionDecl& function)
{
    if (!function.isMethod())
        return function.name;
    return program.classes[static_cast<std::size_t>(function.classIndex)]->name + "." + function.name;
}

RuntimeError wrongArgCount(const std::string& name, std::size_t expected, std::size_t given, SourcePos pos)
{
    return RuntimeError(pos, "'" + name + "' ले " + std::to_string(expected) + " तर्क लिन्छ, तर "
                                 + std::to_string(given) + " दिइयो");
}

} // namespace

// A maxSteps of 0 means no limit and is stored as the largest 64-bit number, so countStep needs no
// second test. stack_ is allocated once at full size, which keeps frame pointers valid while
// deeper calls run.
Interpreter::Interpreter(const Program& program, const RunOptions& options, std::istream& in,
                         std::ostream& out)
    : program_(program),
      options_(options),
      builtins_(in, out, options.allowFiles),
      globals_(program.globalNames.size(), Value::unset()),
      stack_(std::make_unique<Value[]>(kStackSlots)),
      maxSteps_(options.maxSteps == 0 ? std::numeric_limits<std::uint64_t>::max() : options.maxSteps)
{
    // Slots hold the unset marker until assigned, and eval uses it to recognise a variable read
    // before its first assignment. New frames rely on finding their slots in this state.
    for (std::size_t i = 0; i < kStackSlots; ++i)
        stack_[i] = Value::unset();
}

Interpreter::~Interpreter() = default;

void Interpreter::run()
{
    // The address of a local marks where the native stack stands now. pushFrame measures depth
    // from here, so this comes before any statement runs.
    char marker = 0;
    nativeStackBase_ = reinterpret_cast<std::uintptr_t>(&marker);
    try {
        // The main block has no frame and gets null locals, so its variables have to be globals. A
        // return at this level just ends the program.
        execBlock(program_.main, nullptr);
    } catch (const RuntimeError&) {
        // This error already has its own position; the handlers below fall back on lastPos_, that
        // of the last counted statement.
        throw;
    } catch (const std::bad_alloc&) {
        throw RuntimeError(lastPos_, "मेमोरी पुगेन");
    } catch (const std::length_error&) {
        throw RuntimeError(lastPos_, "मेमोरी पुगेन");
    } catch (const std::exception& error) { // e.g. a path the system cannot convert
        throw RuntimeError(lastPos_, std::string("चलाउँदा त्रुटि: ") + error.what());
    }
}

// A maxSteps_ of 0 makes the test in countStep succeed at each step, which sends control to
// stepLimitOrHook. The real limit is not lost, since that method takes it from options_ again.
void Interpreter::setDebugHook(DebugHook* hook)
{
    debugHook_ = hook;
    maxSteps_ = 0;
}

// Functions called by the expression count steps and reach the debug hook as usual. After success
// runFrame has already brought stackTop_ back, so the clean-up is needed for failures alone.
Value Interpreter::evaluate(const Expr& expr, Value* locals)
{
    const std::size_t top = stackTop_;
    try {
        return eval(expr, locals);
    } catch (...) {
        // Calls that failed left their slots filled; later frames expect them unset.
        for (std::size_t i = top; i < kStackSlots; ++i)
            stack_[i] = Value::unset();
        stackTop_ = top;
        throw;
    }
}

// ---- Statements -------------------------------------------------------------

// One comparison per step: the limit and a debugger both live behind it.
void Interpreter::countStep(const Stmt& stmt)
{
    lastPos_ = stmt.pos;
    if (++steps_ > maxSteps_)
        stepLimitOrHook(stmt);
}

void Interpreter::stepLimitOrHook(const Stmt& stmt)
{
    // Read from options_, as maxSteps_ may be 0 for the hook's sake. With a limit of 5, the fifth
    // step runs and the sixth throws before the hook hears of it.
    const std::uint64_t limit =
        options_.maxSteps == 0 ? std::numeric_limits<std::uint64_t>::max() : options_.maxSteps;
    if (steps_ > limit)
        throw RuntimeError(stmt.pos, "कदमको सीमा (" + std::to_string(limit) + ") नाघ्यो: कार्यक्रम रोकियो");
    if (debugHook_)
        debugHook_->statement(stmt);
}

Interpreter::Flow Interpreter::execBlock(const std::vector<StmtPtr>& block, Value* locals)
{
    for (const auto& stmt : block) {
        if (execStmt(*stmt, locals) == Flow::Return)
            return Flow::Return;
    }
    return Flow::Next;
}

Interpreter::Flow Interpreter::execStmt(const Stmt& stmt, Value* locals)
{
    countStep(stmt);
    switch (stmt.kind) {
    case StmtKind::Expression: eval(*stmt.value, locals); return Flow::Next;
    case StmtKind::Assign:
    case StmtKind::Declare: {
        // The right side is evaluated before any part of the target, and its type is checked
        // before the store, so a mismatch stores nothing.
        Value value = eval(*stmt.value, locals);
        if (stmt.type.kind != TypeCheck::Kind::None && !fits(stmt.type, value))
            throw RuntimeError(stmt.pos, "'" + stmt.target->name + "' " + stmt.type.name + " हो, यसमा "
                                             + value.typeName() + " राख्न मिल्दैन");
        assign(*stmt.target, std::move(value), locals);
        return Flow::Next;
    }
    case StmtKind::If: return execIf(stmt, locals);
    case StmtKind::While:
        while (eval(*stmt.value, locals).truthy()) {
            if (execBlock(stmt.body, locals) == Flow::Return)
                return Flow::Return;
            // Counting after each round keeps a loop with an empty body subject to the step limit.
            // Three rounds over one simple statement cost 1 + 3 * 2 = 7 steps.
            countStep(stmt);
        }
        return Flow::Next;
    case StmtKind::ForEach: return execForEach(stmt, locals);
    case StmtKind::Return:
        // The value waits in returnValue_ while the blocks unwind, and runFrame takes it out. A
        // return without an expression stores a default Value, so nothing from an earlier call is
        // left there.
        returnValue_ = stmt.value ? eval(*stmt.value, locals) : Value();
        return Flow::Return;
    }
    return Flow::Next;
}

// Each नत्र यदि arm that is tried counts as a step, like the यदि it stands for.
Interpreter::Flow Interpreter::execIf(const Stmt& stmt, Value* locals)
{
    if (eval(*stmt.value, locals).truthy())
        return execBlock(stmt.body, locals);
    for (const auto& arm : stmt.elseIfs) {
        countStep(*arm);
        if (eval(*arm->value, locals).truthy())
            return execBlock(arm->body, locals);
    }
    return execBlock(stmt.elseBody, locals);
}

// Goes over a list (items added meanwhile included), the keys of a map or
// the letters of a text.
Interpreter::Flow Interpreter::execForEach(const Stmt& stmt, Value* locals)
{
    // Holding the value here keeps the container alive even if the body reassigns the variable it
    // came from.
    const Value sequence = eval(*stmt.value, locals);
    if (sequence.is(ValueKind::Map)) {
        const auto& entries = sequence.asMap().entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            assign(*stmt.target, entries[i].first, locals);
            if (execBlock(stmt.body, locals) == Flow::Return)
                return Flow::Return;
            countStep(stmt);
        }
        return Flow::Next;
    }
    if (sequence.is(ValueKind::List)) {
        const auto& items = sequence.asList().items;
        // An index with the size read again each round copes with a body that appends, where an
        // iterator could be left dangling. A body that appends in each round goes on until the
        // step limit.
        for (std::size_t i = 0; i < items.size(); ++i) {
            assign(*stmt.target, items[i], locals);
            if (execBlock(stmt.body, locals) == Flow::Return)
                return Flow::Return;
            countStep(stmt);
        }
        return Flow::Next;
    }
    if (!sequence.is(ValueKind::Text))
        throw RuntimeError(stmt.value->pos, std::string("'प्रत्येक' सूची, नक्सा वा पाठमा मात्र चल्छ, तर यहाँ ")
                                                + sequence.typeName() + " छ");
    const std::string& text = sequence.asText();
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        // At least one byte is taken, so the loop advances even if decode reports 0. The text "कख"
        // has 6 bytes and gives two rounds, at offsets 0 and 3.
        const std::size_t size = std::max<std::size_t>(utf8::decode(text, pos, c), 1);
        assign(*stmt.target, Value::text(text.substr(pos, size)), locals);
        pos += size;
        if (execBlock(stmt.body, locals) == Flow::Return)
            return Flow::Return;
        countStep(stmt);
    }
    return Flow::Next;
}

void Interpreter::assign(const Expr& target, Value value, Value* locals)
{
    switch (target.kind) {
    case ExprKind::Local: locals[target.index] = std::move(value); return;
    case ExprKind::Global: globals_[static_cast<std::size_t>(target.index)] = std::move(value); return;
    case ExprKind::Field: {
        // The access and type checks both come before set, so a refused assignment leaves the
        // field as it was. The field need not exist yet: InstanceObject::set appends it when find
        // gives nothing.
        const Value object = eval(*target.children[0], locals);
        if (!object.is(ValueKind::Object))
            throw RuntimeError(target.pos, object.typeName() + " मा फिल्ड '" + target.name
                                               + "' राख्न मिल्दैन");
        checkAccess(*target.children[0], object.asObject(), target.index, target.name, target.pos);
        checkFieldType(object.asObject(), target, value);
        object.asObject().set(target.index, std::move(value));
        return;
    }
    case ExprKind::Index: assignIndex(target, std::move(value), locals); return;
    default: throw RuntimeError(target.pos, "यसलाई मान दिन मिल्दैन");
    }
}

void Interpreter::assignIndex(const Expr& target, Value value, Value* locals)
{
    const Value container = eval(*target.children[0], locals);
    const Value index = eval(*target.children[1], locals);
    if (container.is(ValueKind::Map)) {
        checkMapKey(index, target.pos);
        container.asMap().set(index, std::move(value));
        return;
    }
    if (!container.is(ValueKind::List))
        throw RuntimeError(target.pos, container.typeName() + " को तत्व बदल्न मिल्दैन");
    auto& list = container.asList();
    // The length is taken after both evaluations, since the index expression may itself change the
    // list. Assignment replaces an existing item and cannot grow the list: index 3 of 3 items
    // throws.
    list.items[checkIndex(index, list.items.size(), target.pos)] = std::move(value);
}

// ---- Expressions ------------------------------------------------------------

Value Interpreter::eval(const Expr& expr, Value* locals)
{
    switch (expr.kind) {
    case ExprKind::Constant: return expr.constant;
    case ExprKind::Local: {
        const Value& value = locals[expr.index];
        if (value.is(ValueKind::Unset))
            throw undefinedName(expr);
        return value;
    }
    case ExprKind::Global: {
        const Value& value = globals_[static_cast<std::size_t>(expr.index)];
        if (value.is(ValueKind::Unset))
            throw undefinedName(expr);
        return value;
    }
    case ExprKind::Name: throw undefinedName(expr);
    case ExprKind::FunctionRef: return Value::function(expr.index);
    case ExprKind::BuiltinRef: return Value::builtin(expr.index);
    case ExprKind::This: return locals[0];
    case ExprKind::List: return evalList(expr, locals);
    case ExprKind::Map: return evalMap(expr, locals);
    case ExprKind::Index: return evalIndex(expr, locals);
    case ExprKind::Field: return evalField(expr, locals);
    case ExprKind::Negate: return evalNegate(expr, locals);
    case ExprKind::Not: return Value::boolean(!eval(*expr.children[0], locals).truthy());
    case ExprKind::And:
        // Here and in Or, the right side is skipped when the left one settles the result, which is
        // a boolean and not one of the operands.
        return Value::boolean(eval(*expr.children[0], locals).truthy()
                              && eval(*expr.children[1], locals).truthy());
    case ExprKind::Or:
        return Value::boolean(eval(*expr.children[0], locals).truthy()
                              || eval(*expr.children[1], locals).truthy());
    case ExprKind::Binary: return evalBinary(expr, locals);
    case ExprKind::Call: return evalCall(expr, locals);
    case ExprKind::CallFunction:
        // Child 0 is already an argument here, hence firstArg 0; in evalCall and evalMethodCall it
        // is the callee or the object, hence 1.
        return callFunction(*program_.functions[static_cast<std::size_t>(expr.index)], expr, 0, locals, nullptr);
    case ExprKind::CallBuiltin: return callBuiltin(expr.index, expr, 0, locals);
    case ExprKind::CallMethod: return evalMethodCall(expr, locals);
    case ExprKind::New: return evalNew(expr, locals);
    }
    return Value();
}

// Most operands are variables or constants: read them without the full
// dispatch of eval, which matters in arithmetic-heavy loops.
inline Value Interpreter::evalLeaf(const Expr& expr, Value* locals)
{
    if (expr.kind == ExprKind::Local && !locals[expr.index].is(ValueKind::Unset))
        return locals[expr.index];
    if (expr.kind == ExprKind::Constant)
        return expr.constant;
    return eval(expr, locals);
}

Value Interpreter::evalList(const Expr& expr, Value* locals)
{
    std::vector<Value> items;
    items.reserve(expr.children.size());
    for (const auto& child : expr.children)
        items.push_back(eval(*child, locals));
    return Value::list(std::move(items));
}

Value Interpreter::evalMap(const Expr& expr, Value* locals)
{
    Value map = Value::map();
    // Children alternate key and value, so four of them make pairs at 0 and 2. A key is checked
    // before its value is evaluated.
    for (std::size_t i = 0; i + 1 < expr.children.size(); i += 2) {
        const Value key = eval(*expr.children[i], locals);
        checkMapKey(key, expr.children[i]->pos);
        map.asMap().set(key, eval(*expr.children[i + 1], locals));
    }
    return map;
}

Value Interpreter::evalIndex(const Expr& expr, Value* locals)
{
    const Value container = eval(*expr.children[0], locals);
    const Value index = eval(*expr.children[1], locals);
    if (container.is(ValueKind::List)) {
        const auto& list = container.asList();
        return list.items[checkIndex(index, list.items.size(), expr.pos)];
    }
    if (container.is(ValueKind::Map)) {
        checkMapKey(index, expr.pos);
        // find points into the map, so the value is copied out while `container` still holds it. A
        // missing key is an error here, not null.
        if (const Value* value = container.asMap().find(index))
            return *value;
        throw missingKey(index, expr.pos);
    }
    if (!container.is(ValueKind::Text))
        throw RuntimeError(expr.pos, container.typeName() + " मा सूचकाङ्क प्रयोग गर्न मिल्दैन");
    // A text indexes like a list of its letters.
    const std::string& text = container.asText();
    // Position in letters, then offset in bytes: index 1 of "कख" passes against length 2, starts
    // at byte 3 and yields 3 bytes.
    const std::size_t letter = checkIndex(index, utf8::length(text), expr.pos);
    const std::size_t start = utf8::offsetOf(text, letter);
    char32_t c = 0;
    const std::size_t size = std::max<std::size_t>(utf8::decode(text, start, c), 1);
    return Value::text(text.substr(start, size));
}

Value Interpreter::evalField(const Expr& expr, Value* locals)
{
    const Value object = eval(*expr.children[0], locals);
    if (!object.is(ValueKind::Object))
        throw RuntimeError(expr.pos, object.typeName() + " मा फिल्ड '" + expr.name + "' हुँदैन");
    InstanceObject& instance = object.asObject();
    checkAccess(*expr.children[0], instance, expr.index, expr.name, expr.pos);
    if (const Value* field = instance.find(expr.index))
        return *field;
    throw RuntimeError(expr.pos, "'" + instance.classDecl.name + "' मा '" + expr.name + "' फिल्ड छैन");
}

Value Interpreter::evalNegate(const Expr& expr, Value* locals)
{
    const Value operand = eval(*expr.children[0], locals);
    if (operand.is(ValueKind::Integer))
        return Value::integer(wrap(0 - static_cast<std::uint64_t>(operand.asInteger())));
    if (operand.is(ValueKind::Decimal))
        return Value::decimal(-operand.asDecimal());
    throw RuntimeError(expr.pos, std::string("'-' ") + operand.typeName() + " मा प्रयोग गर्न मिल्दैन");
}

Value Interpreter::evalBinary(const Expr& expr, Value* locals)
{
    const Value a = evalLeaf(*expr.children[0], locals);
    const Value b = evalLeaf(*expr.children[1], locals);
    if (a.is(ValueKind::Integer) && b.is(ValueKind::Integer))
        return integerOp(expr, a.asInteger(), b.asInteger());
    // Two integers were handled above, so at least one operand is a decimal here and both are
    // taken as doubles: 2 == 2.0 is true.
    if (a.isNumber() && b.isNumber())
        return decimalOp(expr, a.toDouble(), b.toDouble());
    return otherOp(expr, a, b);
}

// A call whose callee is only known at run time, e.g. a variable.
Value Interpreter::evalCall(const Expr& expr, Value* locals)
{
    const Expr& calleeExpr = *expr.children[0];
    const Value callee = eval(calleeExpr, locals);
    if (callee.is(ValueKind::Function))
        return callFunction(*program_.functions[static_cast<std::size_t>(callee.index())], expr, 1, locals, nullptr);
    if (callee.is(ValueKind::Builtin))
        return callBuiltin(callee.index(), expr, 1, locals);
    const std::string what = calleeExpr.name.empty() ? "यो मान" : "'" + calleeExpr.name + "'";
    throw RuntimeError(expr.pos, what + " कार्य होइन (" + callee.typeName() + ")");
}

Value Interpreter::evalMethodCall(const Expr& expr, Value* locals)
{
    const Value object = eval(*expr.children[0], locals);
    if (!object.is(ValueKind::Object))
        throw RuntimeError(expr.pos, object.typeName() + " मा '" + expr.name + "' कार्य हुँदैन");
    const ClassDecl& decl = object.asObject().classDecl;
    checkAccess(*expr.children[0], object.asObject(), expr.index, expr.name, expr.pos);
    // The table belongs to the object's own class, so the method is chosen at run time. It maps a
    // symbol to an index in program_.functions.
    const auto method = decl.methodTable.find(expr.index);
    if (method == decl.methodTable.end())
        throw RuntimeError(expr.pos, "'" + decl.name + "' मा '" + expr.name + "' कार्य छैन");
    return callFunction(*program_.functions[static_cast<std::size_t>(method->second)], expr, 1, locals, &object);
}

Value Interpreter::evalNew(const Expr& expr, Value* locals)
{
    const ClassDecl& decl = *program_.classes[static_cast<std::size_t>(expr.index)];
    // The Value takes hold of the new object at once, so it is released if field set-up or the
    // constructor throws.
    const Value object = Value::object(new InstanceObject(decl));
    // Fields come first, so the constructor finds them in place. Its return value is dropped;
    // without a constructor, any argument is an error.
    setUpFields(decl, object, expr.pos);
    if (decl.constructor >= 0)
        callFunction(*program_.functions[static_cast<std::size_t>(decl.constructor)], expr, 0, locals, &object);
    else if (!expr.children.empty())
        throw wrongArgCount(decl.name, 0, expr.children.size(), expr.pos);
    return object;
}

// ---- Calls ------------------------------------------------------------------

Value Interpreter::callFunction(const FunctionDecl& function, const Expr& call, std::size_t firstArg,
                                Value* locals, const Value* self)
{
    const std::size_t given = call.children.size() - firstArg;
    // Checked before a frame is taken. firstArg is the number of leading children that are not
    // arguments: 3 children with firstArg 1 give 2 arguments.
    if (given != function.params.size())
        throw wrongArgCount(displayName(program_, function), function.params.size(), given, call.pos);
    // The frame is reserved before the arguments are evaluated, so calls inside them build their
    // own frames above it. With stackTop_ at 10 and 4 slots, this frame takes 10 to 13 and a
    // nested call starts at 14.
    Value* frame = pushFrame(function, call.pos);
    if (self)
        frame[0] = *self;
    Value* params = frame + function.firstParamSlot();
    for (std::size_t i = 0; i < given; ++i)
        params[i] = evalLeaf(*call.children[firstArg + i], locals);
    if (function.hasTypedParams)
        checkParams(function, params, call, firstArg);
    Value result = runFrame(function, frame);
    // The frame is already released here. A function that ends without a return is held to its
    // return type as well, with a default Value as its result.
    if (function.returnCheck.kind != TypeCheck::Kind::None && !fits(function.returnCheck, result))
        throw RuntimeError(call.pos, "'" + displayName(program_, function) + "' ले "
                                         + function.returnCheck.name + " फर्काउनुपर्छ, तर "
                                         + result.typeName() + " फर्कायो");
    return result;
}

Value Interpreter::callBuiltin(int id, const Expr& call, std::size_t firstArg, Value* locals)
{
    const std::size_t given = call.children.size() - firstArg;
    const std::string problem = Builtins::checkArgCount(id, given);
    if (!problem.empty())
        throw RuntimeError(call.pos, problem);
    // Arguments of builtins live in this fixed array rather than on the value stack, so their
    // count has to be checked before the loop fills it.
    Value args[Builtins::kMaxArgs];
    for (std::size_t i = 0; i < given; ++i)
        args[i] = eval(*call.children[firstArg + i], locals);
    return builtins_.call(id, args, given, call.pos);
}

// Reserves the slots of a call. Runaway recursion ends here with an error,
// before either the value stack or the native stack runs out.
Value* Interpreter::pushFrame(const FunctionDecl& function, SourcePos pos)
{
    char marker = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(&marker);
    // The distance is taken in either direction, since a native stack may grow down or up. This
    // limit also stops recursion through functions that need few or no slots.
    const std::uintptr_t used = here > nativeStackBase_ ? here - nativeStackBase_ : nativeStackBase_ - here;
    const auto slots = static_cast<std::size_t>(function.slotCount);
    if (used > options_.stackBudget || stackTop_ + slots > kStackSlots)
        throw RuntimeError(pos, "कार्यहरू धेरै गहिरोसम्म एकअर्कालाई बोलाए (अनन्त पुनरावृत्ति?)");
    Value* frame = stack_.get() + stackTop_;
    stackTop_ += slots;
    return frame;
}

// Runs the body and gives the frame back. Frames must end in reverse order of their start, as
// stackTop_ is simply lowered by this one's slots.
Value Interpreter::runFrame(const FunctionDecl& function, Value* frame)
{
    if (debugHook_)
        debugHook_->enterFrame(function, frame);
    Value result;
    if (execBlock(function.body, frame) == Flow::Return)
        result = std::move(returnValue_);
    if (debugHook_)
        debugHook_->leaveFrame();
    const auto slots = static_cast<std::size_t>(function.slotCount);
    // Clearing drops the references held by locals and restores the unset state that the next
    // frame at this place relies on.
    for (std::size_t i = 0; i < slots; ++i)
        frame[i] = Value::unset();
    stackTop_ -= slots;
    return result;
}

// निजी members may only be used through यो, that is from the class's own
// methods (and its subclasses').
void Interpreter::checkAccess(const Expr& object, const InstanceObject& instance, int symbol,
                              const std::string& name, SourcePos pos)
{
    const auto& privates = instance.classDecl.privateSymbols;
    // The test looks at how the object is written, not at which object it is: if x holds यो, a
    // private member used through x is refused even within the class's own methods.
    if (!privates.empty() && object.kind != ExprKind::This && privates.count(symbol))
        throw RuntimeError(pos, "'" + name + "' निजी हो: यसलाई 'यो' मार्फत मात्र प्रयोग गर्न सकिन्छ");
}

void Interpreter::checkFieldType(const InstanceObject& instance, const Expr& field, const Value& value) const
{
    const auto& types = instance.classDecl.fieldTypes;
    if (types.empty())
        return;
    const auto type = types.find(field.index);
    if (type != types.end() && !fits(type->second, value))
        throw RuntimeError(field.pos, "'" + field.name + "' " + type->second.name + " हो, यसमा "
                                          + value.typeName() + " राख्न मिल्दैन");
}

// No conversion is made: 2.0 is refused for Integer, while Number takes integers and decimals.
// Null passes for class types but not for the built-in ones.
bool Interpreter::fits(const TypeCheck& type, const Value& value) const
{
    switch (type.kind) {
    case TypeCheck::Kind::None: return true;
    case TypeCheck::Kind::Integer: return value.is(ValueKind::Integer);
    case TypeCheck::Kind::Number: return value.isNumber();
    case TypeCheck::Kind::Text: return value.is(ValueKind::Text);
    case TypeCheck::Kind::Bool: return value.is(ValueKind::Bool);
    case TypeCheck::Kind::List: return value.is(ValueKind::List);
    case TypeCheck::Kind::Map: return value.is(ValueKind::Map);
    case TypeCheck::Kind::Object: break;
    }
    if (value.is(ValueKind::Null))
        return true;
    if (!value.is(ValueKind::Object))
        return false;
    // Walks from the value's class up through its parents, comparing addresses. If C extends B and
    // B extends A, a C object passes for A, but an A object fails for C.
    for (const ClassDecl* decl = &value.asObject().classDecl; decl;
         decl = decl->parent >= 0 ? program_.classes[static_cast<std::size_t>(decl->parent)].get() : nullptr) {
        if (decl == type.classDecl)
            return true;
    }
    return false;
}

void Interpreter::checkParams(const FunctionDecl& function, const Value* params, const Expr& call,
                              std::size_t firstArg) const
{
    // The argument for parameter i is child firstArg + i, so the error points at that argument and
    // not at the whole call.
    for (std::size_t i = 0; i < function.params.size(); ++i) {
        const auto& param = function.params[i];
        if (!fits(param.check, params[i]))
            throw RuntimeError(call.children[firstArg + i]->pos,
                               "'" + param.name + "' " + param.type + " हुनुपर्छ, तर "
                                   + params[i].typeName() + " दिइयो");
    }
}

void Interpreter::setUpFields(const ClassDecl& decl, const Value& object, SourcePos pos)
{
    // Ancestors go first: with C under B under A the order is A, B, C, so a later set-up can use
    // or replace fields set before.
    if (decl.parent >= 0)
        setUpFields(*program_.classes[static_cast<std::size_t>(decl.parent)], object, pos);
    // fieldSetup has to be a valid function index for each class in the chain, and its frame needs
    // slot 0 for the object.
    const FunctionDecl& setup = *program_.functions[static_cast<std::size_t>(decl.fieldSetup)];
    Value* frame = pushFrame(setup, pos);
    frame[0] = object;
    runFrame(setup, frame);
}

} // namespace tarvik
