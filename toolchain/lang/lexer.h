#pragma once

#include "lang/diagnostics.h"
#include "lang/token.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik {

// Splits Tarvik source (UTF-8) into tokens. Lexical errors are reported to
// the diagnostics and scanning goes on, so later errors are found as well.
class Lexer {
public:
    Lexer(std::string_view source, Diagnostics& diagnostics);

    std::vector<Token> tokenize();

    // Keywords, operator words and type names, with the kind of their tokens.
    static const std::unordered_map<std::string_view, TokenKind>& reservedWords();

private:
    char32_t peek(std::size_t ahead = 0) const;
    char32_t advance();
    bool atEnd() const { return pos_ >= source_.size(); }
    void add(TokenKind kind, SourcePos start, std::string text);

    void skipComment(SourcePos start);
    void lexText(SourcePos start, char32_t quote);
    void lexNumber(SourcePos start);
    void lexWord(SourcePos start);
    void lexOperator(SourcePos start, char32_t c);

    std::string_view source_;
    Diagnostics& diagnostics_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    SourcePos here_;
};

} // namespace tarvik
