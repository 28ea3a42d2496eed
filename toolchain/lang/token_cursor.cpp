/*
 * Walks the token list with one position, pos_, that never moves past the last token. Checks and
 * expectations look through peek(), and consuming goes through advance(). Failures end in fail(),
 * which records the error and throws; finishLine() catches that itself and skips to the next line.
 * The list must not be empty and must end in a Newline or End token, or skipRestOfLine() would not
 * stop.
 */
#include "lang/token_cursor.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr int kMaxNesting = 100; // brackets, unary operators and blocks inside each other

std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::Newline: return "लाइनको अन्त्य";
    case TokenKind::End: return "फाइलको अन्त्य";
    case TokenKind::Text: return "पाठ";
    default: return "'" + token.text + "'";
    }
}

} // namespace

TokenCursor::NestingGuard::NestingGuard(TokenCursor& cursor, SourcePos pos) : cursor_(cursor)
{
    if (++cursor_.nesting_ > kMaxNesting) {
        // A constructor that throws gets no destructor call, so the count is undone here. Level
        // 100 is accepted, level 101 fails.
        --cursor_.nesting_;
        cursor_.fail(pos, "धेरै गहिरो संरचना: कोड सरल बनाउनुहोस्");
    }
}

TokenCursor::TokenCursor(std::vector<Token> tokens, Diagnostics& diagnostics)
    : tokens_(std::move(tokens)), diagnostics_(diagnostics)
{
}

const Token& TokenCursor::peek(std::size_t ahead) const
{
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
}

const Token& TokenCursor::advance()
{
    const Token& token = tokens_[pos_];
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return token;
}

bool TokenCursor::match(TokenKind kind)
{
    if (!check(kind))
        return false;
    advance();
    return true;
}

const Token& TokenCursor::expect(TokenKind kind, const char* what)
{
    if (!check(kind))
        failUnexpected(what);
    return advance();
}

void TokenCursor::fail(SourcePos pos, std::string message)
{
    diagnostics_.error(pos, std::move(message));
    throw SyntaxError{};
}

void TokenCursor::failUnexpected(const char* expected)
{
    fail(peek().pos, std::string(expected) + " अपेक्षित थियो, तर " + describe(peek()) + " भेटियो");
}

bool TokenCursor::atLineEnd() const
{
    return check(TokenKind::Newline) || check(TokenKind::End);
}

void TokenCursor::expectLineEnd()
{
    if (!atLineEnd())
        failUnexpected("लाइनको अन्त्य");
    advance();
}

void TokenCursor::finishLine()
{
    try {
        expectLineEnd();
    } catch (const SyntaxError&) {
        skipRestOfLine();
    }
}

void TokenCursor::skipNewlines()
{
    while (check(TokenKind::Newline))
        advance();
}

void TokenCursor::skipRestOfLine()
{
    while (!atLineEnd())
        advance();
    // Steps over the Newline; at a final End token, advance() stays put.
    advance();
}

} // namespace tarvik
