#pragma once

#include "lang/source_pos.h"

#include <cstdint>
#include <string>

namespace tarvik {

enum class TokenKind : std::uint8_t {
    End,
    Newline,
    Name,
    TypeName,
    Integer,
    Decimal,
    Text,
    // Keywords
    Function,    // कार्य
    EndBlock,    // अन्त्य
    Let,         // राख
    If,          // यदि
    Else,        // नत्र
    Each,        // हरेक
    ForEach,     // प्रत्येक
    In,          // मा
    Inside,      // भित्र
    While,       // जबसम्म
    Return,      // फर्काऊ
    Class,       // प्रकार
    Constructor, // निर्माण
    This,        // यो
    New,         // नयाँ
    Public,      // सार्वजनिक
    Private,     // निजी
    Const,       // स्थिर
    True,        // सत्य
    False,       // असत्य
    Null,        // खाली
    Import,      // आयात
    And,         // र
    Or,          // वा
    Not,         // होइन
    // Operators and brackets
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Assign,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Arrow,
    Colon,
    Dot,
    Comma,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    LeftBrace,
    RightBrace,
    // An operator character the language gives no meaning (& | ; ~ ^ !).
    Unused,
};

struct Token {
    TokenKind kind = TokenKind::End;
    SourcePos pos;
    SourcePos end; // just past its last character
    std::string text; // source spelling; for Text tokens the decoded value
    std::int64_t integer = 0;
    double decimal = 0.0;
};

} // namespace tarvik
