/*
 * Splits source text into classified tokens in one pass, either as a whole or line by line. A
 * Scanner first finishes a comment or string inherited from the line above, then takes one token
 * at a time until the piece is used up, and hands back the state for the next line. That ScanState
 * is all that passes between lines, so each line must be entered with the state the line before it
 * returned.
 */
#include "features/editor/syntax_highlighter.h"

#include "core/colors.h"

#include <string_view>
#include <unordered_map>

namespace {

// Lies outside the UTF-16 range, so it cannot be taken for a character; this is why the tests
// below take an int.
constexpr int noCodeUnit = -1;

bool isDigit(int c)
{
    return (c >= u'0' && c <= u'9') || (c >= 0x0966 && c <= 0x096F);
}

bool isWordCharacter(int c)
{
    // Everything above 0x7F counts, so vowel signs, joiners and both halves of a surrogate pair
    // stay inside the word. Devanagari digits count too, ASCII digits do not.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
}

bool isOperatorCharacter(int c)
{
    return c >= 0 && c < 0x80 && std::u16string_view(u"+-*/%=<>!&|:.,;~^").find(char16_t(c)) != std::u16string_view::npos;
}

bool isBracket(int c)
{
    return c >= 0 && c < 0x80 && std::u16string_view(u"(){}[]").find(char16_t(c)) != std::u16string_view::npos;
}

using WordClasses = std::unordered_map<std::u16string_view, TokenClass>;

// The fixed word lists; the first list that names a word decides its class,
// so "स्थिर" goes in first with its own colour.
const WordClasses &wordClasses()
{
    // Built on first use and then kept; the views point into string literals, which outlive the
    // map.
    static const WordClasses classes = [] {
        WordClasses map;
        const auto add = [&map](std::initializer_list<std::u16string_view> words, TokenClass tokenClass) {
            for (std::u16string_view word : words)
                map.emplace(word, tokenClass);
        };
        add({u"स्थिर"}, TokenClass::constantWord);
        add({u"कार्य", u"अन्त्य", u"राख", u"यदि", u"नत्र", u"हरेक", u"प्रत्येक", u"मा", u"भित्र", u"जबसम्म", u"फर्काऊ", u"प्रकार", u"निर्माण", u"यो", u"नयाँ", u"सार्वजनिक", u"निजी", u"स्थिर", u"सत्य", u"असत्य", u"खाली", u"आयात"}, TokenClass::keyword);
        add({u"पूर्णाङ्क", u"दशमलव", u"पाठ", u"अक्षर", u"सत्यअसत्य", u"सूची", u"नक्सा"}, TokenClass::typeName);
        add({u"र", u"वा", u"होइन"}, TokenClass::operatorWord);
        add({u"लेख", u"पढ", u"लम्बाइ", u"जोड", u"हटाउ", u"खोल्नुहोस्", u"बन्द", u"अस्तित्व", u"रूपान्तर", u"संख्या", u"पाठ_मा"}, TokenClass::function);
        return map;
    }();
    return classes;
}

// One left-to-right pass over a piece of text. Past its end comes either the
// end of the whole text or the line feed that ends the line.
class Scanner
{
public:
    Scanner(QStringView text, bool endsText, QList<Token> &tokens)
        : m_text(text)
        , m_size(text.size())
        , m_endsText(endsText)
        , m_tokens(tokens)
    {
    }

    ScanState run(ScanState entry)
    {
        qsizetype i = 0;
        ScanState state = ScanState::normal;
        switch (entry) {
        case ScanState::normal:
            break;
        case ScanState::blockComment:
            i = blockCommentEnd(0, state);
            break;
        case ScanState::doubleQuotedString:
        case ScanState::singleQuotedString:
            i = stringEnd(0, entry == ScanState::doubleQuotedString ? u'"' : u'\'', state);
            break;
        }
        // An empty line inside a comment or string adds no token and only passes the state on.
        if (i > 0)
            append(0, i, entry == ScanState::blockComment ? TokenClass::comment : TokenClass::string);
        // A comment or string left open always ends at m_size, so the loop stops there and its
        // state is the one returned.
        while (i < m_size)
            i = scanToken(i, state);
        return state;
    }

private:
    int at(qsizetype i) const
    {
        if (i < m_size)
            return m_text[i].unicode();
        // A "#" that ends the text begins a comment, while one right before a line feed is plain;
        // this answer tells the two apart.
        return m_endsText ? noCodeUnit : int(u'\n');
    }

    void append(qsizetype start, qsizetype end, TokenClass tokenClass)
    {
        m_tokens.append(Token{int(start), int(end - start), tokenClass});
    }

    // From inside a block comment: the end of the comment, or the end of the
    // piece with the comment still open.
    qsizetype blockCommentEnd(qsizetype from, ScanState &state) const
    {
        const qsizetype close = m_text.indexOf(u"*#", from);
        if (close < 0) {
            state = ScanState::blockComment;
            return m_size;
        }
        state = ScanState::normal;
        return close + 2;
    }

    // From inside a string: just past its closing quote, or the end of the
    // piece with the string still open. A backslash escapes whatever follows,
    // the line feed after the piece included.
    qsizetype stringEnd(qsizetype from, char16_t quote, ScanState &state) const
    {
        qsizetype i = from;
        while (i < m_size) {
            const char16_t c = m_text[i].unicode();
            if (c == u'\\') {
                // A backslash as the last character takes i one past the end, which is why the
                // return after the loop gives m_size and not i.
                i += 2;
            } else if (c == quote) {
                state = ScanState::normal;
                return i + 1;
            } else {
                ++i;
            }
        }
        state = quote == u'"' ? ScanState::doubleQuotedString : ScanState::singleQuotedString;
        return m_size;
    }

    // Returns an index beyond i in every case, so the loop in run() ends. The order of the tests
    // matters: "-" before a digit must be tried as a number before it is taken for an operator,
    // and so must Devanagari digits, which are also word characters.
    qsizetype scanToken(qsizetype i, ScanState &state)
    {
        const int c = at(i);
        const int next = at(i + 1);
        if (c == u'#' && (next == noCodeUnit || next == u' ' || next == u'*' || next == u'#')) {
            qsizetype end;
            if (next == u'*') {
                // The search starts after the "*", so "#*#" does not close itself.
                end = blockCommentEnd(i + 2, state);
            } else {
                // A line feed turns up only when a whole text is scanned; it is left out of the
                // comment and becomes a plain token.
                const qsizetype feed = m_text.indexOf(u'\n', i);
                end = feed < 0 ? m_size : feed;
            }
            append(i, end, TokenClass::comment);
            return end;
        }
        if (c == u'"' || c == u'\'') {
            const qsizetype end = stringEnd(i + 1, char16_t(c), state);
            append(i, end, TokenClass::string);
            return end;
        }
        if (isDigit(c) || (c == u'-' && isDigit(next))) {
            qsizetype end = i + 1;
            // Dots are not counted, so "1.2.3" is one number; "5-3" gives "5" and "-3".
            while (end < m_size && (isDigit(at(end)) || at(end) == u'.'))
                ++end;
            append(i, end, TokenClass::number);
            return end;
        }
        if (isWordCharacter(c)) {
            qsizetype end = i + 1;
            while (end < m_size && isWordCharacter(at(end)))
                ++end;
            append(i, end, wordClass(i, end));
            return end;
        }
        if (isOperatorCharacter(c))
            append(i, i + 1, TokenClass::operatorCharacter);
        else if (isBracket(c))
            append(i, i + 1, TokenClass::bracket);
        else
            append(i, i + 1, TokenClass::plain);
        return i + 1;
    }

    // A listed word keeps its class even before a bracket: "यदि(" starts with a keyword. Any other
    // word is a function only when "(" follows directly, so "foo (" starts with a plain one.
    TokenClass wordClass(qsizetype start, qsizetype end) const
    {
        // Every listed word begins with a Devanagari letter.
        if (m_text[start].unicode() > 0x7F) {
            const std::u16string_view word(m_text.utf16() + start, size_t(end - start));
            const auto &classes = wordClasses();
            if (const auto found = classes.find(word); found != classes.end())
                return found->second;
        }
        return at(end) == u'(' ? TokenClass::function : TokenClass::plain;
    }

    QStringView m_text;
    qsizetype m_size;
    bool m_endsText;
    QList<Token> &m_tokens;
};

} // namespace

// A switch and not a cast, so a value outside the enum gives nullopt; a new ScanState needs its
// own case here.
std::optional<ScanState> knownScanState(int blockState)
{
    switch (blockState) {
    case int(ScanState::normal): return ScanState::normal;
    case int(ScanState::blockComment): return ScanState::blockComment;
    case int(ScanState::doubleQuotedString): return ScanState::doubleQuotedString;
    case int(ScanState::singleQuotedString): return ScanState::singleQuotedString;
    default: return std::nullopt;
    }
}

QList<Token> TarvikSyntaxHighlighter::highlight(QStringView text)
{
    QList<Token> tokens;
    // Only a guess of three code units a token; the list grows when there are more.
    tokens.reserve(text.size() / 3);
    highlightLine(text, ScanState::normal, true, tokens);
    return tokens;
}

// Token offsets count from the start of this line, not of the larger text.
ScanState TarvikSyntaxHighlighter::highlightLine(QStringView line, ScanState entry, bool lastLine, QList<Token> &tokens)
{
    return Scanner(line, lastLine, tokens).run(entry);
}

QRgb TarvikSyntaxHighlighter::colorOf(TokenClass tokenClass)
{
    // There is no default, so compilers can warn of a token class left out; plain leaves the
    // switch for the colour after it.
    switch (tokenClass) {
    case TokenClass::comment:
        return 0xFF6B6B7B;
    case TokenClass::string:
        return 0xFF81C784;
    case TokenClass::number:
        return 0xFFFFB74D;
    case TokenClass::constantWord:
        return 0xFF26C6DA;
    case TokenClass::keyword:
        return 0xFF7C4DFF;
    case TokenClass::typeName:
        return 0xFF4FC3F7;
    case TokenClass::operatorWord:
    case TokenClass::operatorCharacter:
        return 0xFFCE93D8;
    case TokenClass::function:
        return 0xFFFF8A65;
    case TokenClass::bracket:
        return 0xFFD4D4D4;
    case TokenClass::plain:
        break;
    }
    return colors::text;
}
