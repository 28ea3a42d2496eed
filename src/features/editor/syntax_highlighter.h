#pragma once

#include <optional>

#include <QList>
#include <QRgb>
#include <QStringView>

// The kinds of token a Tarvik source text is made of; each has one colour.
enum class TokenClass {
    comment,
    string,
    number,
    constantWord, // the word "स्थिर", which has a colour of its own
    keyword,
    typeName,
    operatorWord,
    function,
    operatorCharacter,
    bracket,
    plain, // everything else keeps the editor's base style
};

// A token: [start, start + length) in UTF-16 code units.
struct Token
{
    int start = 0;
    int length = 0;
    TokenClass tokenClass = TokenClass::plain;
    friend bool operator==(const Token &, const Token &) = default;
};

// What a line inherits from the lines above it: only block comments and
// strings can run over a line feed (a string remembers its quote).
enum class ScanState {
    normal,
    blockComment,
    doubleQuotedString,
    singleQuotedString,
};

// The scan state a line's block state stands for; none for the other values
// a highlighter uses (-1 for "not yet", others for work it has put off).
std::optional<ScanState> knownScanState(int blockState);

// The Tarvik tokenizer. It keeps no state: the same text always gives the
// same tokens, which cover the text exactly, in order, without gaps.
class TarvikSyntaxHighlighter
{
public:
    // Tokens of a whole text.
    static QList<Token> highlight(QStringView text);

    // Tokens of one line of a larger text, starting in the given state. The
    // line excludes its line feed; lastLine says that the text ends where the
    // line ends (otherwise a line feed follows). Appends to tokens and returns
    // the state in which the next line starts.
    static ScanState highlightLine(QStringView line, ScanState entry, bool lastLine, QList<Token> &tokens);

    // The colour of a token class (plain: the editor's base text colour).
    static QRgb colorOf(TokenClass tokenClass);
};
