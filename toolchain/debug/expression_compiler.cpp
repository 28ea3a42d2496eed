/*
 * Parses a text typed during a stop into an expression tree, then binds its names in a separate
 * step, so a caller runs parse before resolve. Both collect problems in a local Diagnostics and
 * hand back the first message.
 */
#include "debug/expression_compiler.h"

#include "lang/expression_parser.h"
#include "lang/lexer.h"
#include "lang/resolver.h"
#include "lang/token_cursor.h"

namespace tarvik {

ExprPtr ExpressionCompiler::parse(std::string_view text, std::string& error)
{
    Diagnostics diagnostics;
    TokenCursor cursor(Lexer(text, diagnostics).tokenize(), diagnostics);
    cursor.skipNewlines();
    // With a lexer complaint pending, this test is skipped so that complaint gets reported
    // instead.
    if (diagnostics.empty() && cursor.check(TokenKind::End)) {
        error = "अभिव्यक्ति खाली छ";
        return nullptr;
    }
    ExprPtr expr;
    try {
        expr = ExpressionParser(cursor).parse();
        cursor.skipNewlines();
        if (!cursor.check(TokenKind::End))
            cursor.failUnexpected("अभिव्यक्तिको अन्त्य");
    } catch (const TokenCursor::SyntaxError&) {
    }
    // A SyntaxError merely unwinds the parser; the verdict is read from diagnostics here.
    if (!diagnostics.empty()) {
        error = diagnostics.entries().front().message;
        return nullptr;
    }
    return expr;
}

bool ExpressionCompiler::resolve(Program& program, Expr& expr, const FunctionDecl* function, std::string& error)
{
    Diagnostics diagnostics;
    Resolver(program, diagnostics).resolveExpression(expr, function);
    if (diagnostics.empty())
        return true;
    error = diagnostics.entries().front().message;
    return false;
}

} // namespace tarvik
