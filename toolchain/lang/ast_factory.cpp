/*
 * Creates syntax tree nodes and passes their ownership to the caller. Expression helpers go
 * through makeExpr() for kind and position, and children are attached afterwards with addChild().
 */
#include "lang/ast_factory.h"

#include <algorithm>

namespace tarvik::ast {

ExprPtr makeExpr(ExprKind kind, SourcePos pos)
{
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->pos = pos;
    return expr;
}

void addChild(Expr& parent, ExprPtr child)
{
    // Has to read the child before the move below empties its pointer. A parent of depth 1 given a
    // child of depth 3 becomes 4, and a shallower child added later leaves it at 4.
    parent.depth = std::max(parent.depth, child->depth + 1);
    parent.children.push_back(std::move(child));
}

ExprPtr makeConstant(Value value, SourcePos pos)
{
    auto expr = makeExpr(ExprKind::Constant, pos);
    expr->constant = std::move(value);
    return expr;
}

ExprPtr makeName(std::string name, SourcePos pos)
{
    auto expr = makeExpr(ExprKind::Name, pos);
    expr->name = std::move(name);
    return expr;
}

ExprPtr makeDefault(const std::string& type, SourcePos pos)
{
    if (type == "पूर्णाङ्क")
        return makeConstant(Value::integer(0), pos);
    if (type == "दशमलव")
        return makeConstant(Value::decimal(0.0), pos);
    if (type == "पाठ" || type == "अक्षर")
        return makeConstant(Value::text(""), pos);
    if (type == "सत्यअसत्य")
        return makeConstant(Value::boolean(false), pos);
    if (type == "सूची")
        return makeExpr(ExprKind::List, pos); // a fresh list each time
    if (type == "नक्सा")
        return makeExpr(ExprKind::Map, pos);
    // A type name not listed above starts with the same Value as the null literal.
    return makeConstant(Value(), pos);
}

StmtPtr makeStmt(StmtKind kind, SourcePos pos)
{
    auto stmt = std::make_unique<Stmt>();
    stmt->kind = kind;
    stmt->pos = pos;
    return stmt;
}

} // namespace tarvik::ast
