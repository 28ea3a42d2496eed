#pragma once

#include "lang/source_pos.h"
#include "lang/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvik {

enum class ExprKind : std::uint8_t {
    Constant,     // constant
    Name,         // a name the resolver could not place: an error when evaluated
    Local,        // index = slot in the current frame
    Global,       // index = global slot
    FunctionRef,  // index = function
    BuiltinRef,   // index = BuiltinId
    This,         // slot 0 of a method's frame
    List,         // children = items
    Map,          // children = key, value, key, value, ...
    Index,        // children[0][children[1]]
    Field,        // children[0].name, index = symbol
    Negate,       // -children[0]
    Not,          // होइन children[0]
    And,          // children[0] र children[1]
    Or,           // children[0] वा children[1]
    Binary,       // children[0] op children[1]
    Call,         // children[0](children[1..]), callee known only at run time
    CallFunction, // index = function, children = arguments
    CallBuiltin,  // index = BuiltinId, children = arguments
    CallMethod,   // children[0].name(children[1..]), index = symbol
    New,          // नयाँ name(children), index = class
};

enum class BinaryOp : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

// One node of an expression tree. A single node type with a kind keeps the
// tree compact and lets the interpreter dispatch with one switch.
struct Expr {
    ExprKind kind = ExprKind::Constant;
    BinaryOp op = BinaryOp::Add;
    SourcePos pos;
    int index = -1;
    int depth = 1; // height of the tree below and including this node
    std::string name;
    Value constant;
    std::vector<std::unique_ptr<Expr>> children;
};

using ExprPtr = std::unique_ptr<Expr>;

} // namespace tarvik
