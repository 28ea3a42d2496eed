/*
 * Rewrites a parsed program in place, turning names into indexes and recognised calls into node
 * kinds of their own. resolve() fills the name maps from the whole program, links the classes, and
 * then walks function bodies and top-level code in text order. resolveStmt() sends a statement's
 * target to resolveBinding() and its value to resolveExpr(). scope_ steers name binding: it points
 * to the current function's locals during a body and is null for top-level code.
 * resolveExpression() instead reuses the numbering that an earlier resolve() stored in the
 * program.
 */
#include "lang/resolver.h"

#include "lang/builtins.h"

namespace tarvik {

namespace {

std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

// Turns call(callee, args...) into a call node whose children are the args.
void dropCallee(Expr& call, ExprKind kind, int index)
{
    call.kind = kind;
    call.index = index;
    // The erase below destroys the callee node, so its name is copied out first. Children [f, 1,
    // 2] become [1, 2].
    call.name = call.children.front()->name;
    call.children.erase(call.children.begin());
}

} // namespace

Resolver::Resolver(Program& program, Diagnostics& diagnostics)
    : program_(program), diagnostics_(diagnostics)
{
}

void Resolver::resolve()
{
    // The order matters: declareGlobal() checks for clashes with functions_ and classes_, and
    // typed globals look up their class. Globals must be complete before a function body is
    // walked, or an assignment to one there would make a new local.
    declareFunctionsAndClasses();
    declareGlobals(program_.main);
    linkClasses();
    for (auto& function : program_.functions)
        resolveFunction(*function);
    resolveBlock(program_.main);
}

void Resolver::declareFunctionsAndClasses()
{
    for (std::size_t i = 0; i < program_.classes.size(); ++i) {
        const ClassDecl& decl = *program_.classes[i];
        if (decl.name.empty())
            continue;
        // The first definition keeps the name. A duplicate is reported but still linked, as
        // linkClasses() goes by index.
        if (!classes_.try_emplace(decl.name, static_cast<int>(i)).second)
            diagnostics_.error(decl.pos, "प्रकार " + quoted(decl.name) + " पहिले नै परिभाषित छ");
    }
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        const FunctionDecl& decl = *program_.functions[i];
        if (decl.isMethod() || decl.name.empty())
            continue;
        if (classes_.count(decl.name) || !functions_.try_emplace(decl.name, static_cast<int>(i)).second)
            diagnostics_.error(decl.pos, quoted(decl.name) + " नाम पहिले नै परिभाषित छ");
    }
}

// Every name that top-level code declares or assigns becomes a global, so
// functions can use globals defined further down the file.
void Resolver::declareGlobals(const std::vector<StmtPtr>& block)
{
    for (const auto& stmt : block) {
        switch (stmt->kind) {
        case StmtKind::Declare:
            declareGlobal(*stmt->target, stmt->constant);
            if (!stmt->typeName.empty())
                globalTypes_.try_emplace(stmt->target->name, resolveType(stmt->typeName, stmt->pos));
            break;
        case StmtKind::ForEach: declareGlobal(*stmt->target, false); break;
        case StmtKind::Assign:
            if (stmt->target->kind == ExprKind::Name)
                declareGlobal(*stmt->target, false);
            break;
        default: break;
        }
        declareGlobals(stmt->body);
        declareGlobals(stmt->elseIfs);
        declareGlobals(stmt->elseBody);
    }
}

void Resolver::declareGlobal(const Expr& name, bool constant)
{
    // A clashing name never enters globals_, which is how bindName() knows to leave its target
    // alone later.
    if (functions_.count(name.name) || classes_.count(name.name)) {
        diagnostics_.error(name.pos, quoted(name.name) + " कार्य वा प्रकारको नाम हो; चलको नाम हुन सक्दैन");
        return;
    }
    if (constant && globals_.count(name.name))
        diagnostics_.error(name.pos, "स्थिर " + quoted(name.name) + " को नाम पहिले नै प्रयोग भइसकेको छ");
    if (constant)
        globalConstants_.insert(name.name);
    // A name is appended only when newly inserted, so its index in globals_ is also its position
    // in globalNames. Declaring a, b, a gives [a, b], with a at 0 and b at 1.
    if (globals_.try_emplace(name.name, static_cast<int>(program_.globalNames.size())).second)
        program_.globalNames.push_back(name.name);
}

// Links each class after its ancestors. The chain of ancestors is walked in
// a loop, not by recursion, as a hierarchy may be any number of classes deep.
void Resolver::linkClasses()
{
    std::vector<int> state(program_.classes.size(), 0); // 0 new, 1 in progress, 2 done
    std::vector<int> chain;
    for (std::size_t i = 0; i < program_.classes.size(); ++i) {
        chain.clear();
        // Climbs until there is no known parent or the class was visited before, which also ends a
        // cycle. If C extends B, B extends A and C comes first, the chain is C, B, A; it is linked
        // from its end, so A is ready before B.
        for (int current = static_cast<int>(i); current >= 0 && state[static_cast<std::size_t>(current)] == 0;
             current = parentOf(current)) {
            state[static_cast<std::size_t>(current)] = 1;
            chain.push_back(current);
        }
        for (auto link = chain.rbegin(); link != chain.rend(); ++link)
            linkClass(*link, state);
    }
}

// The index of the class's parent, or -1 when it has none or it is unknown.
int Resolver::parentOf(int classIndex) const
{
    const auto parent = classes_.find(program_.classes[static_cast<std::size_t>(classIndex)]->parentName);
    return parent == classes_.end() ? -1 : parent->second;
}

// Fills a class's method table and constructor; its parent is linked already
// unless the two are in a cycle.
void Resolver::linkClass(int classIndex, std::vector<int>& state)
{
    ClassDecl& decl = *program_.classes[static_cast<std::size_t>(classIndex)];
    if (!decl.parentName.empty()) {
        // In a cycle where A extends B, B extends C and C extends A, the chain started at A ends
        // with C, whose parent A is still in progress. That link is reported and left out, then C
        // is done and B and A link normally, so a cycle gives one error.
        const auto parent = classes_.find(decl.parentName);
        if (parent == classes_.end()) {
            diagnostics_.error(decl.parentPos, "प्रकार " + quoted(decl.parentName) + " परिभाषित छैन");
        } else if (state[static_cast<std::size_t>(parent->second)] == 1) {
            diagnostics_.error(decl.parentPos, "प्रकार " + quoted(decl.name) + " आफ्नै पुर्खा बन्न सक्दैन");
        } else {
            // Starts from the finished parent's tables; the code below adds to them or replaces
            // entries. Anything the parent gained later would be missing here.
            const ClassDecl& base = *program_.classes[static_cast<std::size_t>(parent->second)];
            decl.parent = parent->second;
            decl.methodTable = base.methodTable;
            decl.constructor = base.constructor;
            decl.privateSymbols = base.privateSymbols;
            decl.fieldTypes = base.fieldTypes;
        }
    }
    // Kept apart from methodTable, which already holds inherited methods: replacing one of those
    // is an override, while the same name twice in one class is an error.
    std::unordered_set<int> own;
    for (const int method : decl.methods) {
        const FunctionDecl& function = *program_.functions[static_cast<std::size_t>(method)];
        const int symbol = program_.symbols.intern(function.name);
        if (!own.insert(symbol).second)
            diagnostics_.error(function.pos, "कार्य " + quoted(function.name) + " यो प्रकारमा पहिले नै छ");
        decl.methodTable[symbol] = method;
    }
    for (const std::string& name : decl.privateNames)
        decl.privateSymbols.insert(program_.symbols.intern(name));
    for (const auto& field : decl.typedFields)
        decl.fieldTypes[program_.symbols.intern(field.name)] = resolveType(field.type, field.pos);
    if (decl.ownConstructor >= 0)
        decl.constructor = decl.ownConstructor;
    state[static_cast<std::size_t>(classIndex)] = 2;
}

// Parameters take the first slots in order, and bindName() hands out more as new locals turn up.
// If firstParamSlot() is 1, parameters a and b get 1 and 2, the next local gets 3, and slotCount
// ends at 4. A repeated parameter takes no slot.
void Resolver::resolveFunction(FunctionDecl& function)
{
    FunctionScope scope;
    scope.function = &function;
    scope.slotCount = function.firstParamSlot();
    for (auto& param : function.params) {
        if (!scope.locals.try_emplace(param.name, scope.slotCount).second)
            diagnostics_.error(param.pos, "प्यारामिटर " + quoted(param.name) + " दुई पटक आयो");
        else
            ++scope.slotCount;
        param.check = resolveType(param.type, param.typePos);
        scope.types[param.name] = param.check;
        function.hasTypedParams = function.hasTypedParams || param.check.kind != TypeCheck::Kind::None;
    }
    function.returnCheck = resolveType(function.returnType, function.returnTypePos);
    // scope lives on this call's stack, so scope_ must be cleared before returning; the top-level
    // code resolved afterwards also relies on it being null.
    scope_ = &scope;
    resolveBlock(function.body);
    scope_ = nullptr;
    function.slotCount = scope.slotCount;
    // Slots below firstParamSlot() have no entry in locals and keep this filler name; the loop
    // overwrites the others.
    function.slotNames.assign(static_cast<std::size_t>(scope.slotCount), "यो");
    for (const auto& [name, slot] : scope.locals)
        function.slotNames[static_cast<std::size_t>(slot)] = name;
}

// An empty name means no type was written and is not an error. Built-in type names are tested
// before classes_, so they win over a class of the same name. classDecl points into the program,
// so the result must not outlive it.
TypeCheck Resolver::resolveType(const std::string& name, SourcePos pos)
{
    using Kind = TypeCheck::Kind;
    TypeCheck type;
    type.name = name;
    if (name.empty())
        type.kind = Kind::None;
    else if (name == "नक्सा")
        type.kind = Kind::Map;
    else if (name == "पूर्णाङ्क")
        type.kind = Kind::Integer;
    else if (name == "दशमलव")
        type.kind = Kind::Number;
    else if (name == "पाठ" || name == "अक्षर")
        type.kind = Kind::Text;
    else if (name == "सत्यअसत्य")
        type.kind = Kind::Bool;
    else if (name == "सूची")
        type.kind = Kind::List;
    else if (const auto found = classes_.find(name); found != classes_.end()) {
        type.kind = Kind::Object;
        type.classDecl = program_.classes[static_cast<std::size_t>(found->second)].get();
    } else {
        diagnostics_.error(pos, "प्रकार " + quoted(name) + " परिभाषित छैन");
    }
    return type;
}

// The declared type of the variable an assignment or declaration writes.
TypeCheck Resolver::typeOfVariable(const Expr& target) const
{
    // Expects a target that has been bound already, since it goes by the Local or Global kind.
    // Other targets, such as fields, get a default TypeCheck.
    if (target.kind == ExprKind::Local) {
        const auto found = scope_->types.find(target.name);
        return found == scope_->types.end() ? TypeCheck() : found->second;
    }
    if (target.kind == ExprKind::Global) {
        const auto found = globalTypes_.find(target.name);
        return found == globalTypes_.end() ? TypeCheck() : found->second;
    }
    return {};
}

void Resolver::resolveBlock(std::vector<StmtPtr>& block)
{
    for (auto& stmt : block)
        resolveStmt(*stmt);
}

void Resolver::resolveStmt(Stmt& stmt)
{
    switch (stmt.kind) {
    case StmtKind::Return:
        if (!scope_)
            diagnostics_.error(stmt.pos, "'फर्काऊ' कार्य भित्र मात्र प्रयोग गर्न सकिन्छ");
        break;
    case StmtKind::ForEach:
        // The list is evaluated before the loop variable exists.
        resolveExpr(*stmt.value);
        resolveBinding(*stmt.target, true, false);
        resolveBlock(stmt.body);
        return;
    default: break;
    }
    // The value is resolved before the target, so it sees names as they were before this
    // statement. In a function, declaring x as x + 1 while a global x exists reads the global and
    // writes a new local.
    if (stmt.value)
        resolveExpr(*stmt.value);
    if (stmt.target) {
        resolveBinding(*stmt.target, stmt.kind == StmtKind::Declare, stmt.constant);
        // Types of top-level variables were resolved in declareGlobals(); resolving them here
        // again would report an unknown type twice.
        if (scope_ && stmt.kind == StmtKind::Declare)
            scope_->types[stmt.target->name] = resolveType(stmt.typeName, stmt.pos);
        stmt.type = typeOfVariable(*stmt.target);
    }
    resolveBlock(stmt.body);
    resolveBlock(stmt.elseIfs);
    resolveBlock(stmt.elseBody);
}

void Resolver::resolveBinding(Expr& target, bool declares, bool constant)
{
    if (target.kind == ExprKind::Name)
        bindName(target, declares, constant);
    else
        resolveExpr(target);
}

// Inside a function: a declaration makes a local; a plain assignment updates
// a local or global of that name, or else makes a new local.
void Resolver::bindName(Expr& name, bool declares, bool constant)
{
    if (!scope_) {
        const auto global = globals_.find(name.name);
        if (global == globals_.end())
            return; // a clash with a function or class, reported already
        if (!declares && globalConstants_.count(name.name))
            diagnostics_.error(name.pos, "स्थिर " + quoted(name.name) + " को मान बदल्न मिल्दैन");
        name.kind = ExprKind::Global;
        name.index = global->second;
        return;
    }
    const auto local = scope_->locals.find(name.name);
    if (local != scope_->locals.end()) {
        // Holds for declarations too: within a function, a constant local can be neither assigned
        // nor declared again.
        if (scope_->constants.count(name.name))
            diagnostics_.error(name.pos, "स्थिर " + quoted(name.name) + " को मान बदल्न मिल्दैन");
        name.kind = ExprKind::Local;
        name.index = local->second;
    } else if (const auto global = globals_.find(name.name); !declares && global != globals_.end()) {
        if (globalConstants_.count(name.name))
            diagnostics_.error(name.pos, "स्थिर " + quoted(name.name) + " को मान बदल्न मिल्दैन");
        name.kind = ExprKind::Global;
        name.index = global->second;
    } else {
        name.kind = ExprKind::Local;
        // Slots are not given back when a block ends. A name keeps one slot for the whole
        // function, so declaring it again in another block finds the same one.
        name.index = scope_->slotCount++;
        scope_->locals.emplace(name.name, name.index);
    }
    if (constant)
        scope_->constants.insert(name.name);
}

void Resolver::resolveExpr(Expr& expr)
{
    switch (expr.kind) {
    case ExprKind::Name: resolveName(expr); return;
    case ExprKind::This:
        if (!scope_ || !scope_->function->isMethod())
            diagnostics_.error(expr.pos, "'यो' प्रकारका कार्यहरू भित्र मात्र प्रयोग गर्न सकिन्छ");
        return;
    case ExprKind::Call: resolveCall(expr); return;
    // Class members are numbered by the same symbol table, so this id matches the keys of
    // methodTable, privateSymbols and fieldTypes.
    case ExprKind::Field: expr.index = program_.symbols.intern(expr.name); break;
    case ExprKind::New: {
        const auto found = classes_.find(expr.name);
        if (found == classes_.end())
            diagnostics_.error(expr.pos, "प्रकार " + quoted(expr.name) + " परिभाषित छैन");
        else
            expr.index = found->second;
        break;
    }
    default: break;
    }
    for (auto& child : expr.children)
        resolveExpr(*child);
}

void Resolver::resolveName(Expr& expr)
{
    // The order is local, global, function, built-in, so a program's own definition hides a
    // built-in of the same name. Only locals bound so far count: a name read above its local
    // declaration binds to a global of that name, if there is one.
    if (scope_) {
        if (const auto local = scope_->locals.find(expr.name); local != scope_->locals.end()) {
            expr.kind = ExprKind::Local;
            expr.index = local->second;
            return;
        }
    }
    if (const auto global = globals_.find(expr.name); global != globals_.end()) {
        expr.kind = ExprKind::Global;
        expr.index = global->second;
    } else if (const auto function = functions_.find(expr.name); function != functions_.end()) {
        expr.kind = ExprKind::FunctionRef;
        expr.index = function->second;
    } else if (const int builtin = Builtins::find(expr.name); builtin >= 0) {
        expr.kind = ExprKind::BuiltinRef;
        expr.index = builtin;
    } else if (classes_.count(expr.name)) {
        diagnostics_.error(expr.pos, "प्रकार " + quoted(expr.name) + " बाट वस्तु बनाउन 'नयाँ "
                                         + expr.name + "(...)' लेख्नुहोस्");
    }
    // Otherwise the name stays unresolved: using it is a run-time error.
}

// Calls of known functions, built-ins and methods get their own node kinds,
// so the interpreter need not look at the callee at run time.
void Resolver::resolveCall(Expr& call)
{
    Expr& callee = *call.children.front();
    std::size_t firstUnresolved = 0;
    if (callee.kind == ExprKind::Field) {
        // children.front() owns the callee node, so the object is moved out and the name read
        // before that slot is overwritten. For obj.m(1), the children go from [field, 1] to [obj,
        // 1], receiver first.
        ExprPtr object = std::move(callee.children.front());
        call.kind = ExprKind::CallMethod;
        call.name = callee.name;
        call.index = program_.symbols.intern(callee.name);
        call.children.front() = std::move(object);
    } else if (callee.kind == ExprKind::Name) {
        // A function or built-in callee is dropped, leaving only arguments, resolved from index 0.
        // Otherwise the callee stays as child 0 and the loop starts at 1, since resolving a class
        // name again would report it twice.
        resolveName(callee);
        if (callee.kind == ExprKind::FunctionRef)
            dropCallee(call, ExprKind::CallFunction, callee.index);
        else if (callee.kind == ExprKind::BuiltinRef)
            dropCallee(call, ExprKind::CallBuiltin, callee.index);
        else
            firstUnresolved = 1;
    }
    for (std::size_t i = firstUnresolved; i < call.children.size(); ++i)
        resolveExpr(*call.children[i]);
}

void Resolver::resolveExpression(Expr& expr, const FunctionDecl* function)
{
    // A second run on the same Resolver would find the names taken and report them as duplicates,
    // hence one Resolver per expression.
    declareFunctionsAndClasses();
    for (std::size_t i = 0; i < program_.globalNames.size(); ++i)
        globals_.try_emplace(program_.globalNames[i], static_cast<int>(i));
    FunctionScope scope;
    scope.function = function;
    if (function) {
        // resolveFunction() filled slotNames, so the expression can name any local of the
        // function, even one declared below the point where it stopped.
        for (std::size_t slot = 0; slot < function->slotNames.size(); ++slot)
            scope.locals.try_emplace(function->slotNames[slot], static_cast<int>(slot));
        scope_ = &scope;
    }
    resolveExpr(expr);
    scope_ = nullptr;
}

} // namespace tarvik
