/*
 * Builds one flat table of symbols from a resolved program, then answers lookups by name, position
 * or expression from it. The constructor runs its passes once in a fixed order, since each pass
 * works out value classes from what earlier ones stored. Symbols are known by their index in
 * symbols_; the other tables map a class, function or variable slot to such an index, with -1 for
 * none. The queries afterwards only read these tables. The program is held by reference, so it
 * must outlive the index and stay unchanged.
 */
#include "lsp/symbol_index.h"

#include "lang/lexer.h"
#include "lsp/stmt_walk.h"

#include <algorithm>
#include <unordered_set>

namespace tarvik {

namespace {

// A reserved word counts only when its token kind is TypeName, so other keywords do not pass as
// types.
bool isBuiltinType(const std::string& name)
{
    const auto& words = Lexer::reservedWords();
    const auto found = words.find(name);
    return found != words.end() && found->second == TokenKind::TypeName;
}

// The target is tested first because callers dereference stmt.target as soon as this returns true.
bool isBinding(const Stmt& stmt)
{
    return stmt.target
        && (stmt.kind == StmtKind::Declare || stmt.kind == StmtKind::Assign || stmt.kind == StmtKind::ForEach);
}

} // namespace

SymbolIndex::SymbolIndex(const Program& program) : program_(program)
{
    // classOfType needs the class names, so classes go first. Return types and methods must be
    // known before variables are typed from calls, and globals before the locals that copy them.
    // Fields come last because methods assign locals and parameters to them. A variable whose
    // first value reads a field therefore stays kUnknownClass: no field symbol exists yet when it
    // is added.
    addClasses();
    addFunctions();
    globalSymbols_.assign(program_.globalNames.size(), -1);
    addGlobals(program_.main);
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        // Locals of a field set-up get no symbols; its body is read by addFields instead.
        if (!isFieldSetup_[i])
            addLocals(static_cast<int>(i), program_.functions[i]->body);
    }
    addFields();
}

// ---- Declarations -------------------------------------------------------------

int SymbolIndex::addSymbol(Symbol symbol)
{
    // Symbols are only ever appended, so an index stays valid, but a reference into symbols_ may
    // dangle after the next call.
    symbols_.push_back(std::move(symbol));
    return static_cast<int>(symbols_.size()) - 1;
}

void SymbolIndex::addClasses()
{
    // Both tables are sized for all classes up front, so a class that gets no symbol below can
    // still be indexed.
    classSymbols_.assign(program_.classes.size(), -1);
    classMembers_.resize(program_.classes.size());
    for (std::size_t i = 0; i < program_.classes.size(); ++i) {
        const ClassDecl& decl = *program_.classes[i];
        // A class without a name keeps -1 as its symbol and cannot be found by name.
        if (decl.name.empty())
            continue;
        Symbol symbol;
        symbol.kind = Symbol::Kind::Class;
        symbol.name = decl.name;
        symbol.nameRange = nameRange(decl.pos, decl.name);
        symbol.range = {decl.start, decl.end};
        // For a class symbol the type field carries the parent's name as written.
        symbol.type = decl.parentName;
        symbol.valueClass = static_cast<int>(i);
        classSymbols_[i] = addSymbol(std::move(symbol));
        // When two classes share a name, the first keeps it; the second still has its own symbol.
        classByName_.try_emplace(decl.name, static_cast<int>(i));
    }
}

void SymbolIndex::addFunctions()
{
    const std::size_t count = program_.functions.size();
    // All set-ups are marked before the main loop, which relies on the marks to skip them.
    isFieldSetup_.assign(count, false);
    for (const auto& decl : program_.classes) {
        if (decl->fieldSetup >= 0 && static_cast<std::size_t>(decl->fieldSetup) < count)
            isFieldSetup_[static_cast<std::size_t>(decl->fieldSetup)] = true;
    }
    functionSymbols_.assign(count, -1);
    functionRanges_.resize(count);
    localSymbols_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FunctionDecl& function = *program_.functions[i];
        // Set-ups get a slot table too, filled with -1, because classOf is later called with a
        // set-up as its function. A negative slot count is taken as 0.
        localSymbols_[i].assign(static_cast<std::size_t>(std::max(function.slotCount, 0)), -1);
        if (isFieldSetup_[i])
            continue;
        const int index = static_cast<int>(i);
        functionRanges_[i] = {function.start, function.end};
        // A nameless function gets no symbol, but its parameters below are still indexed.
        if (!function.name.empty()) {
            Symbol symbol;
            // A method is a constructor purely by its name; a plain function with that name stays
            // a function.
            symbol.kind = !function.isMethod()       ? Symbol::Kind::Function
                : function.name == "निर्माण" ? Symbol::Kind::Constructor
                                             : Symbol::Kind::Method;
            symbol.name = function.name;
            symbol.nameRange = nameRange(function.pos, function.name);
            symbol.range = functionRanges_[i];
            symbol.type = function.returnType;
            symbol.function = index;
            symbol.owner = function.classIndex;
            // Calls take their class from here: the declared return type decides, and the body is
            // not examined.
            symbol.valueClass = classOfType(function.returnType);
            if (function.isMethod()) {
                const ClassDecl& owner = *program_.classes[static_cast<std::size_t>(function.classIndex)];
                symbol.isPrivate = std::count(owner.privateNames.begin(), owner.privateNames.end(), function.name) > 0;
            }
            // Taken before the symbol is moved away. Constructors are left out of classMembers_,
            // so member lookups do not find them.
            const bool member = symbol.kind == Symbol::Kind::Method;
            functionSymbols_[i] = addSymbol(std::move(symbol));
            if (member)
                classMembers_[static_cast<std::size_t>(function.classIndex)].push_back(functionSymbols_[i]);
        }
        // Parameters take the first slots, a repeated name none.
        std::size_t slot = static_cast<std::size_t>(function.firstParamSlot());
        std::unordered_set<std::string> seen;
        for (const auto& param : function.params) {
            // A repeated name neither makes a symbol nor advances the slot. With first slot 0,
            // parameters क, क, ख put the first क in slot 0 and ख in slot 1.
            if (!seen.insert(param.name).second)
                continue;
            Symbol symbol;
            symbol.kind = Symbol::Kind::Parameter;
            symbol.name = param.name;
            symbol.nameRange = nameRange(param.pos, param.name);
            symbol.range = symbol.nameRange;
            symbol.type = param.type;
            symbol.owner = index;
            symbol.valueClass = classOfType(param.type);
            const int id = addSymbol(std::move(symbol));
            // The slot table is bounds-checked, but the parameter's symbol exists either way.
            if (slot < localSymbols_[i].size())
                localSymbols_[i][slot] = id;
            ++slot;
        }
    }
}

// Makes the symbol for the statement that first binds a variable; the caller stores the returned
// index in its slot table. `owner` is -1 for a global, which is also how the describing text tells
// it from a local.
int SymbolIndex::addVariable(const Stmt& stmt, const Expr& target, int owner, int function)
{
    Symbol symbol;
    symbol.kind = stmt.constant ? Symbol::Kind::Constant : Symbol::Kind::Variable;
    symbol.name = target.name;
    symbol.nameRange = nameRange(target.pos, target.name);
    symbol.range = symbol.nameRange;
    symbol.owner = owner;
    if (stmt.kind == StmtKind::Declare)
        symbol.type = stmt.typeName;
    // A declared type wins over the value. Without one, the class is read from the first value. A
    // for-each target gets neither and keeps kUnknownClass.
    if (!symbol.type.empty())
        symbol.valueClass = classOfType(symbol.type);
    else if (stmt.kind != StmtKind::ForEach && stmt.value)
        symbol.valueClass = classOf(*stmt.value, function);
    return addSymbol(std::move(symbol));
}

// A global is declared where top-level code first binds it.
void SymbolIndex::addGlobals(const std::vector<StmtPtr>& block)
{
    // The walk enters nested blocks, so a global first bound inside one is found as well.
    forEachStmt(block, [this](const Stmt& stmt) {
        if (!isBinding(stmt) || stmt.target->kind != ExprKind::Global)
            return;
        const auto slot = static_cast<std::size_t>(stmt.target->index);
        // Only the first binding makes a symbol; later ones find the slot filled. A negative index
        // turns into a huge slot and fails the size test.
        if (slot < globalSymbols_.size() && globalSymbols_[slot] < 0)
            globalSymbols_[slot] = addVariable(stmt, *stmt.target, -1, -1);
    });
}

// A local is declared where its function first binds it (the resolver gives
// it its slot there).
void SymbolIndex::addLocals(int function, const std::vector<StmtPtr>& block)
{
    // The reference stays valid through the walk, since addVariable grows symbols_ but not
    // localSymbols_.
    auto& slots = localSymbols_[static_cast<std::size_t>(function)];
    forEachStmt(block, [&](const Stmt& stmt) {
        if (!isBinding(stmt) || stmt.target->kind != ExprKind::Local)
            return;
        const auto slot = static_cast<std::size_t>(stmt.target->index);
        // Parameters already hold their slots, so assigning to one does not declare a second
        // symbol.
        if (slot < slots.size() && slots[slot] < 0)
            slots[slot] = addVariable(stmt, *stmt.target, function, function);
    });
}

// Declared fields first, parents before children; then the fields that
// methods add.
void SymbolIndex::addFields()
{
    std::vector<int> order(program_.classes.size());
    std::vector<int> depth(program_.classes.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
        // Depth is the number of ancestors. The bound ends a parent chain that loops: with 3
        // classes in a cycle, counting stops at 4. In a plain chain where 2 extends 1 and 1
        // extends 0, the depths are 2, 1 and 0.
        for (int parent = program_.classes[i]->parent; parent >= 0 && depth[i] <= static_cast<int>(order.size());
             parent = program_.classes[static_cast<std::size_t>(parent)]->parent)
            ++depth[i];
    }
    // A stable sort keeps classes of equal depth in program order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
    });
    for (const int classIndex : order) {
        const ClassDecl& decl = *program_.classes[static_cast<std::size_t>(classIndex)];
        if (decl.fieldSetup < 0)
            continue;
        for (const auto& stmt : program_.functions[static_cast<std::size_t>(decl.fieldSetup)]->body) {
            // memberOf also searches the parents, which are done by now, so a field that repeats
            // an inherited name, or the name of a method, adds no second symbol.
            if (stmt->kind != StmtKind::Assign || stmt->target->kind != ExprKind::Field
                || memberOf(classIndex, stmt->target->name) >= 0)
                continue;
            const int field = addField(classIndex, *stmt->target);
            // This reference is good until the next addSymbol; the lookups below add nothing.
            Symbol& symbol = symbols_[static_cast<std::size_t>(field)];
            for (const auto& typed : decl.typedFields) {
                if (typed.name == symbol.name)
                    symbol.type = typed.type;
            }
            // Passing the set-up as the function lets यो in an initial value resolve to its class.
            // Initial values can use the fields added before them.
            symbol.valueClass = symbol.type.empty() ? classOf(*stmt->value, decl.fieldSetup) : classOfType(symbol.type);
            symbol.isPrivate = std::count(decl.privateNames.begin(), decl.privateNames.end(), symbol.name) > 0;
        }
    }
    // Methods are grouped by class so they can be visited parents first as well. This second round
    // starts only when all declared fields are in, so a value read from a declared field of
    // another class can be typed.
    std::vector<std::vector<int>> methods(program_.classes.size());
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        // Constructors count as methods here, so the fields they assign are picked up.
        if (program_.functions[i]->isMethod() && !isFieldSetup_[i])
            methods[static_cast<std::size_t>(program_.functions[i]->classIndex)].push_back(static_cast<int>(i));
    }
    for (const int classIndex : order) {
        for (const int method : methods[static_cast<std::size_t>(classIndex)])
            addAssignedFields(classIndex, method);
    }
}

// Registers the field at once, so memberOf finds it from here on. Type, privacy and value class
// are left at their defaults for the caller to fill in.
int SymbolIndex::addField(int classIndex, const Expr& target)
{
    Symbol symbol;
    symbol.kind = Symbol::Kind::Field;
    symbol.name = target.name;
    symbol.nameRange = nameRange(target.pos, symbol.name);
    symbol.range = symbol.nameRange;
    symbol.owner = classIndex;
    const int id = addSymbol(std::move(symbol));
    classMembers_[static_cast<std::size_t>(classIndex)].push_back(id);
    return id;
}

// The fields a method adds by assigning to यो.नाम.
void SymbolIndex::addAssignedFields(int classIndex, int function)
{
    forEachStmt(program_.functions[static_cast<std::size_t>(function)]->body, [&](const Stmt& stmt) {
        // The object must be यो itself: assigning to यो.क.ख has a field as its first child and
        // adds nothing. An inherited or already known name is skipped too, so the first assignment
        // decides the field's class.
        if (stmt.kind != StmtKind::Assign || stmt.target->kind != ExprKind::Field
            || stmt.target->children.empty() || stmt.target->children.front()->kind != ExprKind::This
            || memberOf(classIndex, stmt.target->name) >= 0)
            return;
        const int field = addField(classIndex, *stmt.target);
        symbols_[static_cast<std::size_t>(field)].valueClass = classOf(*stmt.value, function);
    });
}

// ---- Types of values --------------------------------------------------------

int SymbolIndex::classOfType(const std::string& type) const
{
    if (type.empty())
        return kUnknownClass;
    // kNoClass means surely not an object of a class, while a missing or unresolved type name
    // gives kUnknownClass.
    if (isBuiltinType(type))
        return kNoClass;
    const auto found = classByName_.find(type);
    return found == classByName_.end() ? kUnknownClass : found->second;
}

// Every kind other than Global is read as a local slot, so callers should pass variables only. A
// local needs a function; at the top level the result is -1.
int SymbolIndex::variableSymbol(const Expr& expr, int function) const
{
    const auto slot = static_cast<std::size_t>(expr.index);
    if (expr.kind == ExprKind::Global)
        return expr.index >= 0 && slot < globalSymbols_.size() ? globalSymbols_[slot] : -1;
    if (function < 0 || expr.index < 0)
        return -1;
    const auto& slots = localSymbols_[static_cast<std::size_t>(function)];
    return slot < slots.size() ? slots[slot] : -1;
}

// Works from the expression's form and the symbols found so far, recursing into the object of a
// field access or method call. Either negative result means that no members can be looked up.
int SymbolIndex::classOf(const Expr& expr, int function) const
{
    switch (expr.kind) {
    case ExprKind::This: {
        // यो has no class at the top level or in a plain function.
        const int classIndex = function >= 0 ? program_.functions[static_cast<std::size_t>(function)]->classIndex : -1;
        return classIndex >= 0 ? classIndex : kUnknownClass;
    }
    case ExprKind::Local:
    case ExprKind::Global: {
        const int symbol = variableSymbol(expr, function);
        // The class comes from the declaration or first binding; later assignments do not change
        // it. A variable first given an object of class 1 and then one of class 3 still answers 1.
        return symbol >= 0 ? symbols_[static_cast<std::size_t>(symbol)].valueClass : kUnknownClass;
    }
    case ExprKind::New: return expr.index >= 0 ? expr.index : kUnknownClass;
    case ExprKind::CallFunction: {
        const int symbol = expr.index >= 0 && static_cast<std::size_t>(expr.index) < functionSymbols_.size()
            ? functionSymbols_[static_cast<std::size_t>(expr.index)]
            : -1;
        return symbol >= 0 ? symbols_[static_cast<std::size_t>(symbol)].valueClass : kUnknownClass;
    }
    case ExprKind::Field:
    case ExprKind::CallMethod: {
        if (expr.children.empty())
            return kUnknownClass;
        const int owner = classOf(*expr.children.front(), function);
        // Both negative answers stop here, as neither can be used as a class index.
        const int member = owner >= 0 ? memberOf(owner, expr.name) : -1;
        if (member < 0)
            return kUnknownClass;
        const Symbol& symbol = symbols_[static_cast<std::size_t>(member)];
        // Fields and methods share one list, so the member found must match the use: calling a
        // field, or reading a method as a field, tells nothing.
        const bool fits = (symbol.kind == Symbol::Kind::Field) == (expr.kind == ExprKind::Field);
        return fits ? symbol.valueClass : kUnknownClass;
    }
    // Null does not show what the variable will hold later, so it stays unknown and not kNoClass.
    case ExprKind::Constant: return expr.constant.is(ValueKind::Null) ? kUnknownClass : kNoClass;
    case ExprKind::List:
    case ExprKind::Map:
    case ExprKind::Binary:
    case ExprKind::Not:
    case ExprKind::And:
    case ExprKind::Or: return kNoClass;
    default: return kUnknownClass;
    }
}

// Looks at the class's own members before its parents', so a redefinition hides the inherited one.
// The step limit ends a looping parent chain: 3 classes allow at most 4 visits.
int SymbolIndex::memberOf(int classIndex, const std::string& name) const
{
    for (std::size_t steps = 0; classIndex >= 0 && steps <= program_.classes.size(); ++steps) {
        for (const int member : classMembers_[static_cast<std::size_t>(classIndex)]) {
            if (symbols_[static_cast<std::size_t>(member)].name == name)
                return member;
        }
        classIndex = program_.classes[static_cast<std::size_t>(classIndex)]->parent;
    }
    return -1;
}

// Parents are not followed, so a method redefined in a child appears once for each class that
// defines it.
std::vector<int> SymbolIndex::membersNamed(const std::string& name) const
{
    std::vector<int> found;
    for (const auto& members : classMembers_) {
        for (const int member : members) {
            if (symbols_[static_cast<std::size_t>(member)].name == name)
                found.push_back(member);
        }
    }
    return found;
}

// ---- Queries ----------------------------------------------------------------

int SymbolIndex::classSymbol(int classIndex) const
{
    // Accepts kUnknownClass and kNoClass too; both give -1, as does a class without a name.
    return classIndex >= 0 && static_cast<std::size_t>(classIndex) < classSymbols_.size()
        ? classSymbols_[static_cast<std::size_t>(classIndex)]
        : -1;
}

int SymbolIndex::functionSymbol(int functionIndex) const
{
    return functionIndex >= 0 && static_cast<std::size_t>(functionIndex) < functionSymbols_.size()
        ? functionSymbols_[static_cast<std::size_t>(functionIndex)]
        : -1;
}

int SymbolIndex::classNamed(const std::string& name) const
{
    const auto found = classByName_.find(name);
    return found == classByName_.end() ? -1 : found->second;
}

int SymbolIndex::enclosingFunction(SourcePos pos) const
{
    int best = -1;
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        // Set-ups were given no range, so their default entry must not be tested.
        if (isFieldSetup_[i])
            continue;
        const SourceRange& range = functionRanges_[i];
        if (!touches(range, pos))
            continue;
        if (best < 0 || comesBefore(functionRanges_[static_cast<std::size_t>(best)].start, range.start))
            best = static_cast<int>(i);
    }
    return best;
}

std::vector<int> SymbolIndex::visibleAt(SourcePos pos) const
{
    std::vector<int> visible;
    std::unordered_set<std::string> names;
    // The first symbol offered under a name wins, so the order of the loops below is what makes
    // locals hide globals, functions and classes.
    const auto offer = [&](int symbol) {
        if (symbol >= 0 && names.insert(symbols_[static_cast<std::size_t>(symbol)].name).second)
            visible.push_back(symbol);
    };
    if (const int function = enclosingFunction(pos); function >= 0) {
        for (const int local : localSymbols_[static_cast<std::size_t>(function)]) {
            // The test is strict: a name starting exactly at `pos` is not offered, but one the
            // caret is inside or just behind is.
            if (local >= 0 && comesBefore(symbols_[static_cast<std::size_t>(local)].nameRange.start, pos))
                offer(local);
        }
    }
    // Globals are offered wherever `pos` is, even ahead of their first binding.
    for (const int global : globalSymbols_)
        offer(global);
    for (const int function : functionSymbols_) {
        // This table also holds methods and constructors, which cannot be named without an object
        // or class.
        if (function >= 0 && symbols_[static_cast<std::size_t>(function)].kind == Symbol::Kind::Function)
            offer(function);
    }
    for (const int classSymbol : classSymbols_)
        offer(classSymbol);
    return visible;
}

std::vector<int> SymbolIndex::membersOf(int classIndex) const
{
    std::vector<int> members;
    std::unordered_set<std::string> names;
    // Going from child to parent with a set of seen names keeps the redefined member and drops the
    // inherited one. A negative class skips the loop and gives an empty list.
    for (std::size_t steps = 0; classIndex >= 0 && steps <= program_.classes.size(); ++steps) {
        for (const int member : classMembers_[static_cast<std::size_t>(classIndex)]) {
            if (names.insert(symbols_[static_cast<std::size_t>(member)].name).second)
                members.push_back(member);
        }
        classIndex = program_.classes[static_cast<std::size_t>(classIndex)]->parent;
    }
    return members;
}

std::vector<int> SymbolIndex::allMembers() const
{
    std::vector<int> members;
    std::unordered_set<std::string> names;
    // For a name found in several classes, the one with the lowest class index is returned.
    for (const auto& own : classMembers_) {
        for (const int member : own) {
            if (names.insert(symbols_[static_cast<std::size_t>(member)].name).second)
                members.push_back(member);
        }
    }
    return members;
}

// A local that starts at or after `pos` is passed over, so the search can fall through to a global
// of the same name.
int SymbolIndex::variableAt(const std::string& name, SourcePos pos) const
{
    if (const int function = enclosingFunction(pos); function >= 0) {
        for (const int local : localSymbols_[static_cast<std::size_t>(function)]) {
            const Symbol* symbol = local >= 0 ? &symbols_[static_cast<std::size_t>(local)] : nullptr;
            if (symbol && symbol->name == name && comesBefore(symbol->nameRange.start, pos))
                return local;
        }
    }
    for (const int global : globalSymbols_) {
        if (global >= 0 && symbols_[static_cast<std::size_t>(global)].name == name)
            return global;
    }
    return -1;
}

// Resolves the first name to a class, then follows the remaining names as fields. For यो, खाता it
// starts at the enclosing method's class and ends with the value class of its खाता field.
int SymbolIndex::classOfChain(const std::vector<std::string>& chain, SourcePos pos) const
{
    if (chain.empty())
        return kUnknownClass;
    int classIndex = kUnknownClass;
    if (chain.front() == "यो") {
        const int function = enclosingFunction(pos);
        classIndex = function >= 0 ? program_.functions[static_cast<std::size_t>(function)]->classIndex : -1;
        if (classIndex < 0)
            return kUnknownClass;
    } else {
        // Only variables and parameters can start a chain; the name of a class or function gives
        // kUnknownClass.
        const int variable = variableAt(chain.front(), pos);
        if (variable < 0)
            return kUnknownClass;
        classIndex = symbols_[static_cast<std::size_t>(variable)].valueClass;
    }
    // The loop also stops at a negative class, which is then returned as it is: a field of a
    // builtin type in mid-chain gives kNoClass.
    for (std::size_t i = 1; i < chain.size() && classIndex >= 0; ++i) {
        const int member = memberOf(classIndex, chain[i]);
        // A method is refused because the chain holds bare names, and a method's value class
        // describes its result, not the method.
        if (member < 0 || symbols_[static_cast<std::size_t>(member)].kind != Symbol::Kind::Field)
            return kUnknownClass;
        classIndex = symbols_[static_cast<std::size_t>(member)].valueClass;
    }
    return classIndex;
}

} // namespace tarvik
