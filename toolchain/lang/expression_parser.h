#pragma once

#include "lang/expr.h"
#include "lang/token_cursor.h"

namespace tarvik {

// Parses one expression, operators by precedence from वा (lowest) to calls,
// indexing and member access (highest).
class ExpressionParser {
public:
    explicit ExpressionParser(TokenCursor& cursor) : cursor_(cursor) {}

    ExprPtr parse();
    // The arguments of a call after its "(", up to and including the ")".
    void parseArguments(Expr& call) { parseItems(call, TokenKind::RightParen, "')'"); }

private:
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePostfix();
    ExprPtr parsePrimary();
    void parseItems(Expr& into, TokenKind closing, const char* closingText);
    void parseMapEntries(Expr& into);
    ExprPtr checkedDepth(ExprPtr expr);

    TokenCursor& cursor_;
};

} // namespace tarvik
