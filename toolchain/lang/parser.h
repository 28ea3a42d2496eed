#pragma once

#include "lang/diagnostics.h"
#include "lang/program.h"
#include "lang/token.h"

#include <vector>

namespace tarvik {

// Builds a Program from tokens. A syntax error is reported and the parser
// skips to the end of that line, so one pass finds the errors of every line.
class Parser {
public:
    Parser(std::vector<Token> tokens, Diagnostics& diagnostics);

    Program parse();

private:
    struct SyntaxError {};
    class NestingGuard;

    // Tokens
    const Token& peek(std::size_t ahead = 0) const;
    const Token& advance();
    bool check(TokenKind kind) const { return peek().kind == kind; }
    bool match(TokenKind kind);
    const Token& expect(TokenKind kind, const char* what);
    [[noreturn]] void fail(SourcePos pos, std::string message);
    [[noreturn]] void failUnexpected(const char* expected);
    bool atLineEnd() const;
    void expectLineEnd();
    void finishLine();
    void skipNewlines();
    void skipRestOfLine();

    // Declarations
    void parseTopLevel();
    int parseFunction(int classIndex, bool constructor);
    void parseParameters(FunctionDecl& function);
    void parseClass();
    void parseClassMember(int classIndex, FunctionDecl& fieldSetup);
    std::string parseTypeName();

    // Statements
    std::vector<StmtPtr> parseBlock(const Token& opener, bool stopAtElse);
    void closeBlock();
    StmtPtr parseStatementRecovering();
    StmtPtr parseStatement();
    StmtPtr parseDeclaration(SourcePos pos, const std::string& type, bool constant);
    StmtPtr parsePrint();
    StmtPtr parseIf(const Token& opener);
    StmtPtr parseWhile();
    StmtPtr parseForEach();
    StmtPtr parseReturn();
    StmtPtr parseExpressionStatement();
    ExprPtr parseHeaderExpression();
    bool startsTypedDeclaration() const;

    // Expressions, lowest precedence first
    ExprPtr parseExpression();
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
    ExprPtr checkedDepth(ExprPtr expr);

    std::vector<Token> tokens_;
    Diagnostics& diagnostics_;
    Program program_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
};

} // namespace tarvik
