#pragma once

#include "lang/diagnostics.h"
#include "lang/expression_parser.h"
#include "lang/program.h"
#include "lang/token_cursor.h"

#include <string>
#include <vector>

namespace tarvik {

// Builds a Program from tokens: functions, classes and statements. A syntax
// error is reported and the parser skips to the end of that line, keeping
// the block structure, so one pass finds the errors of every line.
class Parser {
public:
    Parser(std::vector<Token> tokens, Diagnostics& diagnostics);
    Parser(const Parser&) = delete; // expressions_ refers to cursor_
    Parser& operator=(const Parser&) = delete;

    Program parse();
    // After parse(): the tokens it read, for tools that look at them again.
    std::vector<Token> takeTokens() { return cursor_.takeTokens(); }

private:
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
    bool bracketsCloseLine() const;
    StmtPtr parseIf(const Token& opener);
    StmtPtr parseWhile();
    StmtPtr parseForEach();
    StmtPtr parseReturn();
    StmtPtr parseExpressionStatement();
    ExprPtr parseHeaderExpression();
    bool startsTypedDeclaration() const;

    TokenCursor cursor_;
    ExpressionParser expressions_;
    Program program_;
};

} // namespace tarvik
