#include "lsp/symbol_index.h"

#include "lang/lexer.h"
#include "lang/utf8.h"
#include "lsp/document_analysis.h"

#include <algorithm>
#include <unordered_set>

namespace tarvik {

namespace {

int utf16Length(std::string_view text)
{
    int units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t codePoint = 0;
        const std::size_t size = utf8::decode(text, pos, codePoint);
        units += size != 0 && codePoint >= 0x10000 ? 2 : 1;
        pos += size == 0 ? 1 : size;
    }
    return units;
}

bool isBuiltinType(const std::string& name)
{
    const auto& words = Lexer::reservedWords();
    const auto found = words.find(name);
    return found != words.end() && found->second == TokenKind::TypeName;
}

// Calls `visit` on every statement of a block and of the blocks inside it,
// in source order, without recursion (an else-if chain nests as deep as it
// is long).
template <typename Visit>
void forEachStmt(const std::vector<StmtPtr>& block, Visit visit)
{
    std::vector<const Stmt*> pending;
    for (auto it = block.rbegin(); it != block.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const Stmt& stmt = *pending.back();
        pending.pop_back();
        visit(stmt);
        for (auto it = stmt.elseBody.rbegin(); it != stmt.elseBody.rend(); ++it)
            pending.push_back(it->get());
        for (auto it = stmt.body.rbegin(); it != stmt.body.rend(); ++it)
            pending.push_back(it->get());
    }
}

bool isBinding(const Stmt& stmt)
{
    return stmt.target
        && (stmt.kind == StmtKind::Declare || stmt.kind == StmtKind::Assign || stmt.kind == StmtKind::ForEach);
}

} // namespace

SymbolIndex::SymbolIndex(const DocumentAnalysis& analysis)
    : analysis_(analysis), program_(analysis.program())
{
    addClasses();
    addFunctions();
    globalSymbols_.assign(program_.globalNames.size(), -1);
    addGlobals(program_.main);
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        if (!isFieldSetup_[i])
            addLocals(static_cast<int>(i), program_.functions[i]->body);
    }
    addFields();
    addReferences();
}

// ---- Declarations -------------------------------------------------------------

int SymbolIndex::addSymbol(Symbol symbol)
{
    symbols_.push_back(std::move(symbol));
    return static_cast<int>(symbols_.size()) - 1;
}

SourceRange SymbolIndex::nameRange(SourcePos pos, const std::string& name) const
{
    return {pos, {pos.line, pos.column + utf16Length(name)}};
}

// From a declaration's first word to the end of its अन्त्य.
SourceRange SymbolIndex::wholeRange(SourcePos start, SourcePos endPos) const
{
    const Token* closer = analysis_.tokenAt(endPos);
    return {start, closer && closer->kind == TokenKind::EndBlock ? closer->end : endPos};
}

void SymbolIndex::addClasses()
{
    classSymbols_.assign(program_.classes.size(), -1);
    classMembers_.resize(program_.classes.size());
    for (std::size_t i = 0; i < program_.classes.size(); ++i) {
        const ClassDecl& decl = *program_.classes[i];
        if (decl.name.empty())
            continue;
        Symbol symbol;
        symbol.kind = Symbol::Kind::Class;
        symbol.name = decl.name;
        symbol.nameRange = nameRange(decl.pos, decl.name);
        symbol.range = wholeRange(decl.start, decl.endPos);
        symbol.type = decl.parentName;
        symbol.valueClass = static_cast<int>(i);
        classSymbols_[i] = addSymbol(std::move(symbol));
        classByName_.try_emplace(decl.name, static_cast<int>(i));
    }
}

void SymbolIndex::addFunctions()
{
    const std::size_t count = program_.functions.size();
    isFieldSetup_.assign(count, false);
    for (const auto& decl : program_.classes) {
        if (decl->fieldSetup >= 0 && static_cast<std::size_t>(decl->fieldSetup) < count)
            isFieldSetup_[static_cast<std::size_t>(decl->fieldSetup)] = true;
    }
    functionSymbols_.assign(count, -1);
    localSymbols_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FunctionDecl& function = *program_.functions[i];
        localSymbols_[i].assign(static_cast<std::size_t>(std::max(function.slotCount, 0)), -1);
        if (isFieldSetup_[i])
            continue;
        const int index = static_cast<int>(i);
        if (!function.name.empty()) {
            Symbol symbol;
            symbol.kind = !function.isMethod()       ? Symbol::Kind::Function
                : function.name == "निर्माण" ? Symbol::Kind::Constructor
                                             : Symbol::Kind::Method;
            symbol.name = function.name;
            symbol.nameRange = nameRange(function.pos, function.name);
            symbol.range = wholeRange(function.start, function.endPos);
            symbol.type = function.returnType;
            symbol.function = index;
            symbol.owner = function.classIndex;
            symbol.valueClass = classOfType(function.returnType);
            if (function.isMethod()) {
                const ClassDecl& owner = *program_.classes[static_cast<std::size_t>(function.classIndex)];
                symbol.isPrivate = std::count(owner.privateNames.begin(), owner.privateNames.end(), function.name) > 0;
            }
            const bool member = symbol.kind == Symbol::Kind::Method;
            functionSymbols_[i] = addSymbol(std::move(symbol));
            if (member)
                classMembers_[static_cast<std::size_t>(function.classIndex)].push_back(functionSymbols_[i]);
        }
        // Parameters take the first slots, a repeated name none.
        std::size_t slot = static_cast<std::size_t>(function.firstParamSlot());
        std::unordered_set<std::string> seen;
        for (const auto& param : function.params) {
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
            if (slot < localSymbols_[i].size())
                localSymbols_[i][slot] = id;
            ++slot;
        }
    }
}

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
    if (!symbol.type.empty())
        symbol.valueClass = classOfType(symbol.type);
    else if (stmt.kind != StmtKind::ForEach && stmt.value)
        symbol.valueClass = classOf(*stmt.value, function);
    return addSymbol(std::move(symbol));
}

// A global is declared where top-level code first binds it.
void SymbolIndex::addGlobals(const std::vector<StmtPtr>& block)
{
    forEachStmt(block, [this](const Stmt& stmt) {
        if (!isBinding(stmt) || stmt.target->kind != ExprKind::Global)
            return;
        const auto slot = static_cast<std::size_t>(stmt.target->index);
        if (slot < globalSymbols_.size() && globalSymbols_[slot] < 0)
            globalSymbols_[slot] = addVariable(stmt, *stmt.target, -1, -1);
    });
}

// A local is declared where its function first binds it (the resolver gives
// it its slot there).
void SymbolIndex::addLocals(int function, const std::vector<StmtPtr>& block)
{
    auto& slots = localSymbols_[static_cast<std::size_t>(function)];
    forEachStmt(block, [&](const Stmt& stmt) {
        if (!isBinding(stmt) || stmt.target->kind != ExprKind::Local)
            return;
        const auto slot = static_cast<std::size_t>(stmt.target->index);
        if (slot < slots.size() && slots[slot] < 0)
            slots[slot] = addVariable(stmt, *stmt.target, function, function);
    });
}

// Declared fields first, parents before children; then the fields that
// methods add by assigning to यो.नाम.
void SymbolIndex::addFields()
{
    std::vector<int> order(program_.classes.size());
    std::vector<int> depth(program_.classes.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
        for (int parent = program_.classes[i]->parent; parent >= 0 && depth[i] <= static_cast<int>(order.size());
             parent = program_.classes[static_cast<std::size_t>(parent)]->parent)
            ++depth[i];
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
    });
    for (const int classIndex : order) {
        const ClassDecl& decl = *program_.classes[static_cast<std::size_t>(classIndex)];
        if (decl.fieldSetup < 0)
            continue;
        for (const auto& stmt : program_.functions[static_cast<std::size_t>(decl.fieldSetup)]->body) {
            if (stmt->kind != StmtKind::Assign || stmt->target->kind != ExprKind::Field
                || memberOf(classIndex, stmt->target->name) >= 0)
                continue;
            Symbol symbol;
            symbol.kind = Symbol::Kind::Field;
            symbol.name = stmt->target->name;
            symbol.nameRange = nameRange(stmt->target->pos, symbol.name);
            symbol.range = symbol.nameRange;
            symbol.owner = classIndex;
            for (const auto& field : decl.typedFields) {
                if (field.name == symbol.name)
                    symbol.type = field.type;
            }
            symbol.valueClass = symbol.type.empty() ? classOf(*stmt->value, decl.fieldSetup) : classOfType(symbol.type);
            symbol.isPrivate = std::count(decl.privateNames.begin(), decl.privateNames.end(), symbol.name) > 0;
            classMembers_[static_cast<std::size_t>(classIndex)].push_back(addSymbol(std::move(symbol)));
        }
    }
    for (const int classIndex : order) {
        for (std::size_t i = 0; i < program_.functions.size(); ++i) {
            const FunctionDecl& function = *program_.functions[i];
            if (function.classIndex == classIndex && !isFieldSetup_[i])
                addAssignedFields(classIndex, function.body, static_cast<int>(i));
        }
    }
}

void SymbolIndex::addAssignedFields(int classIndex, const std::vector<StmtPtr>& block, int function)
{
    forEachStmt(block, [&](const Stmt& stmt) {
        if (stmt.kind != StmtKind::Assign || stmt.target->kind != ExprKind::Field
            || stmt.target->children.empty() || stmt.target->children.front()->kind != ExprKind::This
            || memberOf(classIndex, stmt.target->name) >= 0)
            return;
        Symbol symbol;
        symbol.kind = Symbol::Kind::Field;
        symbol.name = stmt.target->name;
        symbol.nameRange = nameRange(stmt.target->pos, symbol.name);
        symbol.range = symbol.nameRange;
        symbol.owner = classIndex;
        symbol.valueClass = classOf(*stmt.value, function);
        classMembers_[static_cast<std::size_t>(classIndex)].push_back(addSymbol(std::move(symbol)));
    });
}

// ---- Uses -------------------------------------------------------------------

void SymbolIndex::addReference(SourceRange range, int symbol)
{
    if (symbol >= 0)
        references_.push_back({range, symbol, nullptr});
}

void SymbolIndex::addTypeReference(const std::string& type, SourcePos pos)
{
    const auto found = classByName_.find(type);
    if (found != classByName_.end())
        addReference(nameRange(pos, type), classSymbols_[static_cast<std::size_t>(found->second)]);
}

void SymbolIndex::addReferences()
{
    for (std::size_t i = 0; i < symbols_.size(); ++i)
        addReference(symbols_[i].nameRange, static_cast<int>(i));
    for (const auto& decl : program_.classes) {
        if (!decl->parentName.empty())
            addTypeReference(decl->parentName, decl->parentPos);
        for (const auto& field : decl->typedFields)
            addTypeReference(field.type, field.pos);
    }
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        const FunctionDecl& function = *program_.functions[i];
        for (const auto& param : function.params) {
            if (!param.type.empty())
                addTypeReference(param.type, param.typePos);
        }
        if (!function.returnType.empty())
            addTypeReference(function.returnType, function.returnTypePos);
        walkBlock(function.body, static_cast<int>(i));
    }
    walkBlock(program_.main, -1);

    std::sort(references_.begin(), references_.end(), [](const Reference& a, const Reference& b) {
        if (!samePos(a.range.start, b.range.start))
            return comesBefore(a.range.start, b.range.start);
        return a.symbol != b.symbol ? a.symbol < b.symbol : a.builtin < b.builtin;
    });
    references_.erase(std::unique(references_.begin(), references_.end(),
                                  [](const Reference& a, const Reference& b) {
                                      return samePos(a.range.start, b.range.start) && a.symbol == b.symbol
                                          && a.builtin == b.builtin;
                                  }),
                      references_.end());
}

void SymbolIndex::walkBlock(const std::vector<StmtPtr>& block, int function)
{
    forEachStmt(block, [&](const Stmt& stmt) {
        if (stmt.kind == StmtKind::Declare && !stmt.typeName.empty()) {
            // `स्थिर TYPE NAME`: the type is the word after स्थिर.
            const std::size_t at = analysis_.firstTokenFrom(stmt.pos);
            const auto& tokens = analysis_.tokens();
            for (std::size_t i = at; i < at + 2 && i < tokens.size(); ++i) {
                if (tokens[i].text == stmt.typeName) {
                    addTypeReference(stmt.typeName, tokens[i].pos);
                    break;
                }
            }
        }
        if (stmt.value)
            walkExpr(*stmt.value, function);
        if (stmt.target)
            walkExpr(*stmt.target, function);
    });
}

void SymbolIndex::walkExpr(const Expr& expr, int function)
{
    switch (expr.kind) {
    case ExprKind::Local:
    case ExprKind::Global:
        addReference(nameRange(expr.pos, expr.name), variableSymbol(expr, function));
        break;
    case ExprKind::FunctionRef:
    case ExprKind::CallFunction:
        if (expr.index >= 0 && static_cast<std::size_t>(expr.index) < functionSymbols_.size())
            addReference(nameRange(expr.pos, expr.name), functionSymbols_[static_cast<std::size_t>(expr.index)]);
        break;
    case ExprKind::BuiltinRef:
    case ExprKind::CallBuiltin:
        if (const BuiltinDoc* doc = BuiltinDocs::find(expr.name))
            references_.push_back({nameRange(expr.pos, expr.name), -1, doc});
        break;
    case ExprKind::Field:
    case ExprKind::CallMethod:
        if (!expr.children.empty())
            addMemberReferences(*expr.children.front(), expr.name, expr.pos, function);
        break;
    case ExprKind::New: {
        // The class name is the word after नयाँ.
        const std::size_t at = analysis_.firstTokenFrom(expr.pos) + 1;
        const auto& tokens = analysis_.tokens();
        if (expr.index >= 0 && at < tokens.size() && tokens[at].text == expr.name)
            addReference({tokens[at].pos, tokens[at].end}, classSymbols_[static_cast<std::size_t>(expr.index)]);
        break;
    }
    case ExprKind::Name:
        addTypeReference(expr.name, expr.pos); // a class named without नयाँ
        break;
    default: break;
    }
    for (const auto& child : expr.children)
        walkExpr(*child, function);
}

void SymbolIndex::addMemberReferences(const Expr& object, const std::string& name, SourcePos pos, int function)
{
    const int classIndex = classOf(object, function);
    if (classIndex == kNoClass)
        return;
    const SourceRange range = nameRange(pos, name);
    if (classIndex >= 0) {
        if (const int member = memberOf(classIndex, name); member >= 0) {
            addReference(range, member);
            return;
        }
    }
    for (const int member : membersNamed(name))
        addReference(range, member);
}

// ---- Types of values --------------------------------------------------------

int SymbolIndex::classOfType(const std::string& type) const
{
    if (type.empty())
        return kUnknownClass;
    if (isBuiltinType(type))
        return kNoClass;
    const auto found = classByName_.find(type);
    return found == classByName_.end() ? kUnknownClass : found->second;
}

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

int SymbolIndex::classOf(const Expr& expr, int function) const
{
    switch (expr.kind) {
    case ExprKind::This: {
        const int classIndex = function >= 0 ? program_.functions[static_cast<std::size_t>(function)]->classIndex : -1;
        return classIndex >= 0 ? classIndex : kUnknownClass;
    }
    case ExprKind::Local:
    case ExprKind::Global: {
        const int symbol = variableSymbol(expr, function);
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
        const int member = owner >= 0 ? memberOf(owner, expr.name) : -1;
        if (member < 0)
            return kUnknownClass;
        const Symbol& symbol = symbols_[static_cast<std::size_t>(member)];
        const bool fits = (symbol.kind == Symbol::Kind::Field) == (expr.kind == ExprKind::Field);
        return fits ? symbol.valueClass : kUnknownClass;
    }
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
    return classIndex >= 0 && static_cast<std::size_t>(classIndex) < classSymbols_.size()
        ? classSymbols_[static_cast<std::size_t>(classIndex)]
        : -1;
}

std::vector<const Reference*> SymbolIndex::referencesAt(SourcePos pos) const
{
    const auto after = std::upper_bound(references_.begin(), references_.end(), pos,
                                        [](SourcePos at, const Reference& reference) {
                                            return comesBefore(at, reference.range.start);
                                        });
    std::vector<const Reference*> inside;
    std::vector<const Reference*> touching;
    for (auto it = after; it != references_.begin();) {
        --it;
        if (it->range.start.line != pos.line)
            break;
        if (comesBefore(pos, it->range.end))
            inside.push_back(&*it);
        else if (samePos(pos, it->range.end))
            touching.push_back(&*it);
    }
    std::vector<const Reference*>& found = inside.empty() ? touching : inside;
    std::reverse(found.begin(), found.end()); // back into source order
    return found;
}

int SymbolIndex::enclosingFunction(SourcePos pos) const
{
    int best = -1;
    for (std::size_t i = 0; i < program_.functions.size(); ++i) {
        if (isFieldSetup_[i])
            continue;
        const FunctionDecl& function = *program_.functions[i];
        if (!touches(wholeRange(function.start, function.endPos), pos))
            continue;
        if (best < 0 || comesBefore(program_.functions[static_cast<std::size_t>(best)]->start, function.start))
            best = static_cast<int>(i);
    }
    return best;
}

std::vector<int> SymbolIndex::visibleAt(SourcePos pos) const
{
    std::vector<int> visible;
    std::unordered_set<std::string> names;
    const auto offer = [&](int symbol) {
        if (symbol >= 0 && names.insert(symbols_[static_cast<std::size_t>(symbol)].name).second)
            visible.push_back(symbol);
    };
    if (const int function = enclosingFunction(pos); function >= 0) {
        for (const int local : localSymbols_[static_cast<std::size_t>(function)]) {
            if (local >= 0 && comesBefore(symbols_[static_cast<std::size_t>(local)].nameRange.start, pos))
                offer(local);
        }
    }
    for (const int global : globalSymbols_)
        offer(global);
    for (const int function : functionSymbols_) {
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
    for (const auto& own : classMembers_) {
        for (const int member : own) {
            if (names.insert(symbols_[static_cast<std::size_t>(member)].name).second)
                members.push_back(member);
        }
    }
    return members;
}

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
        const int variable = variableAt(chain.front(), pos);
        if (variable < 0)
            return kUnknownClass;
        classIndex = symbols_[static_cast<std::size_t>(variable)].valueClass;
    }
    for (std::size_t i = 1; i < chain.size() && classIndex >= 0; ++i) {
        const int member = memberOf(classIndex, chain[i]);
        if (member < 0 || symbols_[static_cast<std::size_t>(member)].kind != Symbol::Kind::Field)
            return kUnknownClass;
        classIndex = symbols_[static_cast<std::size_t>(member)].valueClass;
    }
    return classIndex;
}

} // namespace tarvik
