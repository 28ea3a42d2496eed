#pragma once

#include "lang/expr.h"
#include "lang/type_check.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik {

enum class StmtKind : std::uint8_t {
    Expression, // value: a call evaluated for its effect
    Assign,     // target = value (a plain name not seen before is declared)
    Declare,    // राख / a type / स्थिर: declares target, then assigns value
    If,         // यदि value, body; then each of elseIfs (Ifs of their own); else elseBody
    While,      // जबसम्म value, body
    ForEach,    // प्रत्येक target भित्र value, body
    Return,     // फर्काऊ value (may be null)
};

struct Stmt {
    StmtKind kind = StmtKind::Expression;
    SourcePos pos;
    bool constant = false; // a स्थिर declaration
    std::string typeName;  // the type a declaration names, if any
    TypeCheck type;        // what the target may hold, set by the resolver
    std::unique_ptr<Expr> target;
    std::unique_ptr<Expr> value;
    std::vector<std::unique_ptr<Stmt>> body;
    // The नत्र यदि arms of an If, side by side rather than nested, so a chain
    // of any length is walked (and freed) without recursion.
    std::vector<std::unique_ptr<Stmt>> elseIfs;
    std::vector<std::unique_ptr<Stmt>> elseBody;
};

using StmtPtr = std::unique_ptr<Stmt>;

} // namespace tarvik
