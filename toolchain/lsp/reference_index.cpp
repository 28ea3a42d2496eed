/*
 * Collects the places where a program names something and finds those at a given position. The
 * constructor walks declarations, function bodies and the main block, adding references in
 * whatever order it meets them, then sorts them and removes duplicates. referencesAt relies on
 * that order for its binary search. Variables, functions and members are resolved through
 * SymbolIndex, built-ins through BuiltinDocs. One use of a member can give several references with
 * the same range.
 */
#include "lsp/reference_index.h"

#include "lsp/document_analysis.h"
#include "lsp/stmt_walk.h"
#include "lsp/symbol_index.h"

#include <algorithm>

namespace tarvik {

// The index keeps references to the analysis and its symbols, so the analysis must outlive it. Its
// program, symbols and tokens must be ready before this runs, as the walk reads all three.
ReferenceIndex::ReferenceIndex(const DocumentAnalysis& analysis)
    : analysis_(analysis), symbols_(analysis.symbols())
{
    const Program& program = analysis.program();
    const auto& symbols = symbols_.symbols();
    // A declaration counts as a reference to itself, so hover and definition also work on the
    // declared name.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        addReference(symbols[i].nameRange, static_cast<int>(i));
    for (const auto& decl : program.classes) {
        if (!decl->parentName.empty())
            addTypeReference(decl->parentName, decl->parentPos);
        for (const auto& field : decl->typedFields)
            addTypeReference(field.type, field.pos);
    }
    for (std::size_t i = 0; i < program.functions.size(); ++i) {
        const FunctionDecl& function = *program.functions[i];
        for (const auto& param : function.params) {
            if (!param.type.empty())
                addTypeReference(param.type, param.typePos);
        }
        if (!function.returnType.empty())
            addTypeReference(function.returnType, function.returnTypePos);
        walkBlock(function.body, static_cast<int>(i));
    }
    // -1 stands for code outside the functions; in their bodies the number is the index into
    // program.functions.
    walkBlock(program.main, -1);

    // Symbol and built-in break ties so that equal entries become neighbours, which std::unique
    // needs. Symbols 3, 7, 3 at one start become 3, 3, 7 and then 3, 7.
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

// Failed lookups give a negative number and are dropped here, so callers can pass on a result
// unchecked. Built-ins have no symbol number and are pushed directly in walkExpr.
void ReferenceIndex::addReference(SourceRange range, int symbol)
{
    if (symbol >= 0)
        references_.push_back({range, symbol, nullptr});
}

void ReferenceIndex::addTypeReference(const std::string& type, SourcePos pos)
{
    const int classIndex = symbols_.classNamed(type);
    if (classIndex >= 0)
        addReference(nameRange(pos, type), symbols_.classSymbol(classIndex));
}

void ReferenceIndex::walkBlock(const std::vector<StmtPtr>& block, int function)
{
    forEachStmt(block, [&](const Stmt& stmt) {
        if (stmt.kind == StmtKind::Declare && !stmt.typeName.empty()) {
            // `स्थिर TYPE NAME`: the type is the word after स्थिर.
            const std::size_t at = analysis_.firstTokenFrom(stmt.pos);
            const auto& tokens = analysis_.tokens();
            // Two tokens are tried because the type is either the first word or the one after the
            // keyword. If neither matches, no reference is added.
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

void ReferenceIndex::walkExpr(const Expr& expr, int function)
{
    switch (expr.kind) {
    case ExprKind::Local:
    case ExprKind::Global:
        addReference(nameRange(expr.pos, expr.name), symbols_.variableSymbol(expr, function));
        break;
    case ExprKind::FunctionRef:
    case ExprKind::CallFunction:
        addReference(nameRange(expr.pos, expr.name), symbols_.functionSymbol(expr.index));
        break;
    case ExprKind::BuiltinRef:
    case ExprKind::CallBuiltin:
        if (const BuiltinDoc* doc = BuiltinDocs::find(expr.name))
            references_.push_back({nameRange(expr.pos, expr.name), -1, doc});
        break;
    case ExprKind::Field:
    case ExprKind::CallMethod:
        // The first child is the object before the member name; its class decides which members
        // are meant.
        if (!expr.children.empty())
            addMemberReferences(*expr.children.front(), expr.name, expr.pos, function);
        break;
    case ExprKind::New: {
        // The class name is the word after नयाँ.
        const std::size_t at = analysis_.firstTokenFrom(expr.pos) + 1;
        const auto& tokens = analysis_.tokens();
        // The token's text is compared with the class name, so an unexpected layout adds no
        // reference rather than one at the wrong word.
        if (expr.index >= 0 && at < tokens.size() && tokens[at].text == expr.name)
            addReference({tokens[at].pos, tokens[at].end}, symbols_.classSymbol(expr.index));
        break;
    }
    case ExprKind::Name:
        addTypeReference(expr.name, expr.pos); // a class named without नयाँ
        break;
    default: break;
    }
    // The cases leave the switch with break, not return, so objects, arguments and other nested
    // expressions get their own references.
    for (const auto& child : expr.children)
        walkExpr(*child, function);
}

// An object with kNoClass adds nothing. With a known class only its own member counts; if the
// class is not known, or lacks the name, the members of that name in all classes are added. If
// symbols 4 and 9 share it, two references with the same range result.
void ReferenceIndex::addMemberReferences(const Expr& object, const std::string& name, SourcePos pos, int function)
{
    const int classIndex = symbols_.classOf(object, function);
    if (classIndex == SymbolIndex::kNoClass)
        return;
    const SourceRange range = nameRange(pos, name);
    if (classIndex >= 0) {
        if (const int member = symbols_.memberOf(classIndex, name); member >= 0) {
            addReference(range, member);
            return;
        }
    }
    for (const int member : symbols_.membersNamed(name))
        addReference(range, member);
}

// The search finds the first reference that starts after `pos` and walks back from there. The
// pointers lead into `references_` and are valid only as long as this index.
std::vector<const Reference*> ReferenceIndex::referencesAt(SourcePos pos) const
{
    const auto after = std::upper_bound(references_.begin(), references_.end(), pos,
                                        [](SourcePos at, const Reference& reference) {
                                            return comesBefore(at, reference.range.start);
                                        });
    std::vector<const Reference*> inside;
    std::vector<const Reference*> touching;
    for (auto it = after; it != references_.begin();) {
        --it;
        // Entries are sorted, so the first one on another line ends the search.
        if (it->range.start.line != pos.line)
            break;
        // `end` is exclusive: a name from column 5 to 8 contains 7 and is touched at 8. Touching
        // names count only if none contains the position.
        if (comesBefore(pos, it->range.end))
            inside.push_back(&*it);
        else if (samePos(pos, it->range.end))
            touching.push_back(&*it);
    }
    std::vector<const Reference*>& found = inside.empty() ? touching : inside;
    std::reverse(found.begin(), found.end()); // back into source order
    return found;
}

} // namespace tarvik
