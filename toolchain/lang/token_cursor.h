#pragma once

#include "lang/diagnostics.h"
#include "lang/token.h"

#include <string>
#include <vector>

namespace tarvik {

// The parsers' view of the token list: looking ahead, consuming, and
// reporting syntax errors. An error is recorded, then thrown as SyntaxError
// so the parser can skip to the end of the line and go on.
class TokenCursor {
public:
    struct SyntaxError {};

    // Counts how deeply the parsers have recursed, so that absurdly nested
    // input is an error instead of a stack overflow.
    class NestingGuard {
    public:
        NestingGuard(TokenCursor& cursor, SourcePos pos);
        ~NestingGuard() { --cursor_.nesting_; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        TokenCursor& cursor_;
    };

    TokenCursor(std::vector<Token> tokens, Diagnostics& diagnostics);

    Diagnostics& diagnostics() { return diagnostics_; }
    // Hands the tokens over once parsing is done.
    std::vector<Token> takeTokens() { return std::move(tokens_); }

    const Token& peek(std::size_t ahead = 0) const;
    const Token& advance();
    bool check(TokenKind kind) const { return peek().kind == kind; }
    bool match(TokenKind kind);
    const Token& expect(TokenKind kind, const char* what);
    [[noreturn]] void fail(SourcePos pos, std::string message);
    [[noreturn]] void failUnexpected(const char* expected);

    bool atLineEnd() const;
    void expectLineEnd();
    // Like expectLineEnd, but recovers from the error itself.
    void finishLine();
    void skipNewlines();
    void skipRestOfLine();

private:
    std::vector<Token> tokens_;
    Diagnostics& diagnostics_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
};

} // namespace tarvik
