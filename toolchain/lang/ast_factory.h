#pragma once

#include "lang/expr.h"
#include "lang/stmt.h"

#include <string>

// Small helpers that build syntax tree nodes for the parsers.
namespace tarvik::ast {

ExprPtr makeExpr(ExprKind kind, SourcePos pos);
// Appends a child and keeps the parent's depth up to date.
void addChild(Expr& parent, ExprPtr child);
ExprPtr makeConstant(Value value, SourcePos pos);
ExprPtr makeName(std::string name, SourcePos pos);
// The value a declaration of this type without "= value" starts with.
ExprPtr makeDefault(const std::string& type, SourcePos pos);
StmtPtr makeStmt(StmtKind kind, SourcePos pos);

} // namespace tarvik::ast
