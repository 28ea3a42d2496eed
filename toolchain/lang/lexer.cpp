/*
 * Turns source text into a flat list of tokens with start and end positions. tokenize() peeks at
 * the next character to choose a scanning function; all of them consume input through advance(),
 * which moves the byte offset and the line and column together. Errors go to the Diagnostics while
 * scanning carries on, so the list is complete up to a final End token even for faulty source.
 * Devanagari digits are accepted beside ASCII ones.
 */
#include "lang/lexer.h"

#include "lang/utf8.h"

#include <charconv>
#include <cstdio>
#include <unordered_map>

namespace tarvik {

namespace {

// What an undecodable byte reads as. It lies above 0x7F and so counts as a word character: a bad
// byte becomes part of a name, and advance() reports it.
constexpr char32_t kReplacement = 0xFFFD;
// What peek() gives past the end of the source.
constexpr char32_t kNone = 0;

bool isDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'०' && c <= U'९');
}

// Takes a digit or a point. '५' is five places after '०' and gives '5'; ASCII characters, the
// point among them, pass through unchanged, which lexNumber relies on.
char asciiDigit(char32_t c)
{
    return static_cast<char>(c >= U'०' ? U'0' + (c - U'०') : c);
}

// Everything beyond ASCII counts, so vowel signs and joiners stay inside their word. Devanagari
// digits can therefore continue a word while ASCII digits end it: क१ is one name, क1 a name and a
// number.
bool isWordChar(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c > 0x7F;
}

} // namespace

// Built on the first call; the keys are views of literals, which live as long as the program. The
// type names share one kind, so only the token's text tells them apart.
const std::unordered_map<std::string_view, TokenKind>& Lexer::reservedWords()
{
    static const std::unordered_map<std::string_view, TokenKind> words = {
        {"कार्य", TokenKind::Function},   {"अन्त्य", TokenKind::EndBlock},
        {"राख", TokenKind::Let},          {"यदि", TokenKind::If},
        {"नत्र", TokenKind::Else},         {"हरेक", TokenKind::Each},
        {"प्रत्येक", TokenKind::ForEach},  {"मा", TokenKind::In},
        {"भित्र", TokenKind::Inside},      {"जबसम्म", TokenKind::While},
        {"फर्काऊ", TokenKind::Return},     {"प्रकार", TokenKind::Class},
        {"निर्माण", TokenKind::Constructor}, {"यो", TokenKind::This},
        {"नयाँ", TokenKind::New},          {"सार्वजनिक", TokenKind::Public},
        {"निजी", TokenKind::Private},      {"स्थिर", TokenKind::Const},
        {"सत्य", TokenKind::True},         {"असत्य", TokenKind::False},
        {"खाली", TokenKind::Null},         {"आयात", TokenKind::Import},
        {"र", TokenKind::And},             {"वा", TokenKind::Or},
        {"होइन", TokenKind::Not},
        {"पूर्णाङ्क", TokenKind::TypeName}, {"दशमलव", TokenKind::TypeName},
        {"पाठ", TokenKind::TypeName},      {"अक्षर", TokenKind::TypeName},
        {"सत्यअसत्य", TokenKind::TypeName}, {"सूची", TokenKind::TypeName},
        {"नक्सा", TokenKind::TypeName},
    };
    return words;
}

namespace {

std::string describeChar(char32_t c)
{
    // Control characters would not show in a message, so they are given by number, such as U+0007.
    if (c < 0x20 || c == 0x7F) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
        return buffer;
    }
    std::string text = "'";
    utf8::append(text, c);
    return text + "'";
}

// The error for a decimal outside a double's range: below 1 it would become 0,
// otherwise it is too large.
std::string outOfRange(const std::string& ascii)
{
    // True when only zeros stand before the point: in "0.001" both searches give 1, in "12.5" they
    // give 0 and 2.
    const bool belowOne = ascii.find_first_not_of('0') == ascii.find('.');
    return belowOne ? "संख्या धेरै सानो छ: " : "संख्या धेरै ठूलो छ: ";
}

char32_t escaped(char32_t c)
{
    switch (c) {
    case U'n': return U'\n';
    case U't': return U'\t';
    case U'r': return U'\r';
    default: return c; // \\ \" \' and any other character stand for themselves
    }
}

} // namespace

Lexer::Lexer(std::string_view source, Diagnostics& diagnostics)
    : source_(source), diagnostics_(diagnostics)
{
    // Skips a UTF-8 byte order mark. here_ is left alone, so the mark takes up no column.
    if (source_.substr(0, 3) == "\xEF\xBB\xBF")
        pos_ = 3;
}

// Looks `ahead` characters past the next one, counting code points, not bytes. Bad bytes are
// passed over silently here, so that looking twice does not report them twice.
char32_t Lexer::peek(std::size_t ahead) const
{
    std::size_t pos = pos_;
    for (;;) {
        if (pos >= source_.size())
            return kNone;
        char32_t c = kReplacement;
        const std::size_t size = utf8::decode(source_, pos, c);
        if (ahead-- == 0)
            return size == 0 ? kReplacement : c;
        pos += size == 0 ? 1 : size;
    }
}

// Consumes one character; callers make sure that one is left.
char32_t Lexer::advance()
{
    char32_t c = kReplacement;
    const std::size_t size = utf8::decode(source_, pos_, c);
    if (size == 0) {
        // Reported before the position moves, so the error points at the bad byte itself.
        diagnostics_.error(here_, "अमान्य UTF-8 बाइट");
        c = kReplacement;
    }
    pos_ += size == 0 ? 1 : size;
    if (c == U'\n') {
        ++here_.line;
        here_.column = 1;
    } else {
        // Columns count UTF-16 units: a character from U+10000 up takes two.
        here_.column += c >= 0x10000 ? 2 : 1;
    }
    return c;
}

// Call it once the token's last character is consumed, because the end is taken from the current
// position.
void Lexer::add(TokenKind kind, SourcePos start, std::string text)
{
    Token token;
    token.kind = kind;
    token.pos = start;
    token.end = here_;
    token.text = std::move(text);
    tokens_.push_back(std::move(token));
}

std::vector<Token> Lexer::tokenize()
{
    while (!atEnd()) {
        const SourcePos start = here_;
        const char32_t c = peek();
        if (c == U' ' || c == U'\t' || c == U'\r') {
            advance();
        } else if (c == U'\n') {
            advance();
            // Line breaks are tokens, unlike other whitespace. The \r of a \r\n pair is skipped
            // above, so both line endings give one Newline.
            add(TokenKind::Newline, start, "\n");
        } else if (c == U'#') {
            skipComment(start);
        } else if (c == U'"' || c == U'\'') {
            // Consumes the opening quote and passes it on, since only the same kind of quote
            // closes the text.
            lexText(start, advance());
        } else if (isDigit(c)) {
            // Tested before words, because Devanagari digits are word characters too.
            lexNumber(start);
        } else if (isWordChar(c)) {
            lexWord(start);
        } else {
            lexOperator(start, advance());
        }
    }
    add(TokenKind::End, here_, "");
    // Moves the list out, so a Lexer serves for one call.
    return std::move(tokens_);
}

void Lexer::skipComment(SourcePos start)
{
    const char32_t next = peek(1);
    const bool isComment = next == U' ' || next == U'*' || next == U'#' || next == kNone;
    if (!isComment) // surely meant as a comment: report it, then skip it like one
        diagnostics_.error(start, "टिप्पणीको '#' पछि खाली ठाउँ चाहिन्छ");
    advance();
    if (next != U'*') {
        // Stops before the line break, which then still becomes a Newline token.
        while (!atEnd() && peek() != U'\n')
            advance();
        return;
    }
    // Takes the star of the opening, so that "#*#" does not close itself.
    advance();
    // Line breaks in here give no tokens, and comments do not nest: the first "*#" ends it.
    while (!atEnd()) {
        if (advance() == U'*' && peek() == U'#') {
            advance();
            return;
        }
    }
    diagnostics_.error(start, "टिप्पणी बन्द भएको छैन: '*#' भेटिएन");
}

void Lexer::lexText(SourcePos start, char32_t quote)
{
    std::string value;
    while (!atEnd()) {
        char32_t c = advance();
        if (c == quote) {
            add(TokenKind::Text, start, std::move(value));
            return;
        }
        if (c == U'\\') {
            if (atEnd())
                break;
            // An escaped character skips the quote test above, so "a\"b" reads as a"b.
            c = escaped(advance());
        } else if (c == U'\r' && peek() == U'\n') {
            continue; // a line break in a text is "\n", whatever the file uses
        }
        utf8::append(value, c);
    }
    diagnostics_.error(start, "पाठ बन्द भएको छैन: अन्तिम उद्धरण चिह्न भेटिएन");
    // The token is added even when the closing quote is missing, with everything read so far.
    add(TokenKind::Text, start, std::move(value));
}

// Collects the number twice: `spelling` as written, for messages and the token's text, and `ascii`
// for from_chars, so १२.५ is converted as "12.5". A minus sign is a token of its own.
void Lexer::lexNumber(SourcePos start)
{
    std::string spelling;
    std::string ascii;
    int points = 0;
    // Takes every point, so 1.2.3 is reported once as one bad number instead of falling into
    // pieces.
    while (!atEnd() && (isDigit(peek()) || peek() == U'.')) {
        const char32_t c = advance();
        utf8::append(spelling, c);
        ascii += asciiDigit(c);
        points += c == U'.' ? 1 : 0;
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    Token token;
    token.pos = start;
    if (points == 0) {
        token.kind = TokenKind::Integer;
        if (std::from_chars(first, last, token.integer).ec != std::errc())
            diagnostics_.error(start, "संख्या धेरै ठूलो छ: " + spelling);
    } else {
        token.kind = TokenKind::Decimal;
        // A point needs a digit after it: "5." is refused. `ascii` is not empty here, since
        // tokenize() saw a digit first.
        if (points > 1 || ascii.back() == '.')
            diagnostics_.error(start, "अमान्य संख्या: " + spelling);
        else if (std::from_chars(first, last, token.decimal).ec != std::errc())
            diagnostics_.error(start, outOfRange(ascii) + spelling);
    }
    token.end = here_;
    token.text = std::move(spelling);
    tokens_.push_back(std::move(token));
}

void Lexer::lexWord(SourcePos start)
{
    std::string word;
    while (!atEnd() && isWordChar(peek()))
        utf8::append(word, advance());
    const auto& words = reservedWords();
    // The whole word must match: मानिस stays a name although it starts with मा.
    const auto found = words.find(word);
    add(found == words.end() ? TokenKind::Name : found->second, start, std::move(word));
}

void Lexer::lexOperator(SourcePos start, char32_t c)
{
    // Prefers the longer operator. `c` is already consumed, so peek() sees its neighbour: "<=" is
    // one token, "< =" is two.
    const auto twoChar = [&](char32_t second, TokenKind pair, TokenKind single, const char* text) {
        if (peek() == second) {
            advance();
            add(pair, start, text);
        } else {
            add(single, start, std::string(1, static_cast<char>(c)));
        }
    };
    switch (c) {
    case U'+': add(TokenKind::Plus, start, "+"); break;
    case U'-': twoChar(U'>', TokenKind::Arrow, TokenKind::Minus, "->"); break;
    case U'*': add(TokenKind::Star, start, "*"); break;
    case U'/': add(TokenKind::Slash, start, "/"); break;
    case U'%': add(TokenKind::Percent, start, "%"); break;
    case U'=': twoChar(U'=', TokenKind::Equal, TokenKind::Assign, "=="); break;
    case U'<': twoChar(U'=', TokenKind::LessEqual, TokenKind::Less, "<="); break;
    case U'>': twoChar(U'=', TokenKind::GreaterEqual, TokenKind::Greater, ">="); break;
    // A lone '!' becomes an Unused token without an error here, like the characters grouped
    // further down.
    case U'!': twoChar(U'=', TokenKind::NotEqual, TokenKind::Unused, "!="); break;
    case U':': add(TokenKind::Colon, start, ":"); break;
    case U'.': add(TokenKind::Dot, start, "."); break;
    case U',': add(TokenKind::Comma, start, ","); break;
    case U'(': add(TokenKind::LeftParen, start, "("); break;
    case U')': add(TokenKind::RightParen, start, ")"); break;
    case U'[': add(TokenKind::LeftBracket, start, "["); break;
    case U']': add(TokenKind::RightBracket, start, "]"); break;
    case U'{': add(TokenKind::LeftBrace, start, "{"); break;
    case U'}': add(TokenKind::RightBrace, start, "}"); break;
    case U'&': case U'|': case U';': case U'~': case U'^':
        add(TokenKind::Unused, start, std::string(1, static_cast<char>(c)));
        break;
    default:
        // No token is added for such a character, '@' for example; scanning goes on with the next
        // one.
        if (c != kReplacement)
            diagnostics_.error(start, "अनपेक्षित वर्ण " + describeChar(c));
    }
}

} // namespace tarvik
