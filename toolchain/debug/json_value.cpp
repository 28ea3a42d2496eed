/*
 * Reads JSON text into a JsonValue tree and writes such a tree back as compact text.
 * JsonValue::parse runs a recursive-descent JsonReader over the text, whose methods share one
 * position and one error message and stop at the first failure. dump() walks the tree recursively
 * and appends to a single string. The accessors at the end do not fail on a value of the wrong
 * kind: readers give a fallback, an empty string or null, while writers turn the value into the
 * container they need.
 */
#include "debug/json_value.h"

#include "lang/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarvik {

namespace {

// Each level costs stack in the recursive reader, so the limit keeps deeply nested input from
// exhausting it.
constexpr int kMaxDepth = 256; // arrays and objects inside each other

// One shared null that lives as long as the program, so operator[] can return a reference even
// when it finds nothing.
const JsonValue& nullValue()
{
    static const JsonValue value;
    return value;
}

// The methods move pos_ past what they accept and return false after fail() has stored a message.
// After a failure pos_ stays near the fault, and read() reports it as a byte offset. The text is
// viewed, not copied, so it must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool read(JsonValue& out, std::string& error)
    {
        skipSpace();
        if (!value(out, 0)) {
            error = error_ + " (बाइट " + std::to_string(pos_) + ")";
            return false;
        }
        skipSpace();
        // One text holds one value; anything but white space after it is an error.
        if (pos_ != text_.size()) {
            error = "JSON पछि थप अक्षर छन् (बाइट " + std::to_string(pos_) + ")";
            return false;
        }
        return true;
    }

private:
    bool fail(const char* message)
    {
        error_ = message;
        return false;
    }

    void skipSpace()
    {
        while (pos_ < text_.size()
               && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal.
        if (text_.substr(pos_, word.size()) != word)
            return fail("अमान्य JSON मान");
        pos_ += word.size();
        return true;
    }

    // Chooses the reader by the first character; depth is the number of arrays and objects already
    // open around this value. White space must have been skipped before the call.
    bool value(JsonValue& out, int depth)
    {
        if (pos_ >= text_.size())
            return fail("JSON अधुरो छ");
        switch (text_[pos_]) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s))
                return false;
            out = JsonValue(std::move(s));
            return true;
        }
        // out is set before the word is checked. That does no harm, as a failed parse discards the
        // tree.
        case 't': out = JsonValue(true); return literal("true");
        case 'f': out = JsonValue(false); return literal("false");
        case 'n': out = JsonValue(); return literal("null");
        default: return number(out);
        }
    }

    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // The items of an array or the members of an object, each read by
    // readItem, from the opening bracket through the closing one.
    template <typename ReadItem>
    bool sequence(char closing, int depth, const char* expected, ReadItem readItem)
    {
        // The outermost container has depth 1, so 256 nested ones pass and the 257th fails.
        if (depth > kMaxDepth)
            return fail("JSON धेरै गहिरो छ");
        ++pos_;
        skipSpace();
        // The empty container is settled here, since the loop below insists on an item.
        if (at(closing)) {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (!readItem())
                return false;
            skipSpace();
            // After a comma the loop needs another item, so "[1,]" fails: readItem meets the
            // closing bracket, which starts no value.
            if (at(',')) {
                ++pos_;
                continue;
            }
            if (at(closing)) {
                ++pos_;
                return true;
            }
            return fail(expected);
        }
    }

    bool object(JsonValue& out, int depth)
    {
        out = JsonValue::object();
        return sequence('}', depth, "JSON मा ',' वा '}' अपेक्षित थियो", [&] {
            std::string key;
            if (!at('"'))
                return fail("JSON वस्तुमा कुञ्जी अपेक्षित थियो");
            if (!string(key))
                return false;
            skipSpace();
            if (!at(':'))
                return fail("JSON मा ':' अपेक्षित थियो");
            ++pos_;
            skipSpace();
            JsonValue member;
            // The depth goes on unchanged; value() adds one if the member opens a container
            // itself.
            if (!value(member, depth))
                return false;
            out.add(std::move(key), std::move(member)); // a repeated key: the first one counts
            return true;
        });
    }

    bool array(JsonValue& out, int depth)
    {
        out = JsonValue::array();
        return sequence(']', depth, "JSON मा ',' वा ']' अपेक्षित थियो", [&] {
            JsonValue item;
            if (!value(item, depth))
                return false;
            out.append(std::move(item));
            return true;
        });
    }

    // Reads four hex digits of either case, shifting in four bits at a time: "00e9" gives 0, 0,
    // 0xE and then 0xE9.
    bool hex4(char32_t& out)
    {
        if (pos_ + 4 > text_.size())
            return fail("अधुरो \\u");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<char32_t>(c - 'A' + 10);
            else
                return fail("\\u पछि चार हेक्स अङ्क चाहिन्छ");
        }
        return true;
    }

    // \uD83D\uDE00 is one code point; a surrogate without its partner is U+FFFD.
    bool unicodeEscape(std::string& out)
    {
        char32_t cp = 0;
        if (!hex4(cp))
            return false;
        // A high surrogate is joined with the escape right after it. For D83D and DE00 that is
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t save = pos_;
            pos_ += 2;
            char32_t low = 0;
            if (!hex4(low))
                return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                utf8::append(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            pos_ = save; // the next escape stands on its own
        }
        // Reached by ordinary code points and by surrogates of either half that found no partner.
        utf8::append(out, cp >= 0xD800 && cp <= 0xDFFF ? U'\uFFFD' : cp);
        return true;
    }

    // Appends the decoded text to out. Callers make sure that pos_ is on a quote.
    bool string(std::string& out)
    {
        ++pos_; // the opening quote
        for (;;) {
            if (pos_ >= text_.size())
                return fail("JSON पाठ बन्द भएन");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // JSON allows control characters in a string just as escapes, so a raw line break ends
            // the parse.
            if (c < 0x20)
                return fail("JSON पाठमा नियन्त्रण अक्षर");
            if (c == '\\') {
                if (!escape(out))
                    return false;
                continue;
            }
            char32_t cp = 0;
            const std::size_t size = utf8::decode(text_, pos_, cp);
            // A size of 0 means invalid UTF-8. One byte is replaced and skipped, so reading
            // resumes at the next byte and the loop is sure to advance.
            if (size == 0) {
                utf8::append(out, U'\uFFFD');
                ++pos_;
            } else {
                out.append(text_.substr(pos_, size));
                pos_ += size;
            }
        }
    }

    bool escape(std::string& out)
    {
        // Steps over the backslash; a text that ends right there is an unclosed string.
        if (++pos_ >= text_.size())
            return fail("JSON पाठ बन्द भएन");
        const char c = text_[pos_++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': return unicodeEscape(out);
        default: return fail("अमान्य JSON एस्केप");
        }
    }

    // Checks the number by JSON's grammar first and converts afterwards, because strtod alone
    // would also take forms that JSON forbids, such as hex or "inf".
    bool number(JsonValue& out)
    {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        if (pos_ >= text_.size() || !isDigit(text_[pos_]))
            return fail("अमान्य JSON मान");
        // A leading zero stands alone. In "01" the number ends after the 0, and the caller then
        // rejects the 1 as unexpected.
        if (text_[pos_] == '0')
            ++pos_;
        else
            skipDigits();
        // Stays true without a fraction or exponent. "1.0" and "1e3" therefore become doubles
        // although their values are whole.
        bool whole = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digitsFollow())
                return fail("JSON सङ्ख्यामा '.' पछि अङ्क चाहिन्छ");
            whole = false;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digitsFollow())
                return fail("JSON सङ्ख्याको घातमा अङ्क चाहिन्छ");
            whole = false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // from_chars reports an overflow for integers beyond 64 bits, such as 9223372036854775808;
        // those fall through and become a double, which may round them. The conversion below
        // copies the digits because strtod needs a terminated string and the view has none.
        if (whole) {
            std::int64_t integer = 0;
            if (std::from_chars(first, last, integer).ec == std::errc()) {
                out = JsonValue(integer);
                return true;
            }
        }
        // from_chars for double is missing from some standard libraries.
        out = JsonValue(std::strtod(std::string(first, last).c_str(), nullptr));
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipDigits()
    {
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
    }

    // Requires at least one digit and then takes the rest of the run, so "1." and "1e" are
    // refused.
    bool digitsFollow()
    {
        if (pos_ >= text_.size() || !isDigit(text_[pos_]))
            return false;
        skipDigits();
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

// Writes a quoted string, escaping what JSON demands and passing other characters through as
// UTF-8. Used for object keys as well as values.
void dumpString(std::string_view text, std::string& out)
{
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            char32_t cp = 0;
            const std::size_t size = utf8::decode(text, pos, cp);
            // Invalid bytes are replaced one at a time, as in the reader, so the output is valid
            // UTF-8 whatever the string holds.
            if (size == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD
                ++pos;
            } else {
                out.append(text.substr(pos, size));
                pos += size;
            }
            continue;
        }
        ++pos;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void dumpNumber(double value, std::string& out)
{
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities
        return;
    }
    char buffer[64];
    // Gives the shortest text that reads back as the same double. A whole one such as 3.0 is
    // written as "3", so parsing it again yields an Integer. The text is not terminated;
    // result.ptr marks its end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

// The text "null" and a syntax error both give a null value, so a caller who must tell them apart
// has to pass error. It is left untouched on success.
JsonValue JsonValue::parse(std::string_view text, std::string* error)
{
    JsonValue value;
    std::string message;
    if (!JsonReader(text).read(value, message)) {
        if (error)
            *error = message;
        return {};
    }
    return value;
}

std::string JsonValue::dump() const
{
    std::string out;
    dumpTo(out);
    return out;
}

// Appends to the caller's string so that nested values need no temporary strings of their own.
// Members come out in stored order, repeated keys included.
void JsonValue::dumpTo(std::string& out) const
{
    switch (kind_) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += bool_ ? "true" : "false"; return;
    case Kind::Integer: out += std::to_string(integer_); return;
    case Kind::Number: dumpNumber(number_, out); return;
    case Kind::String: dumpString(string_, out); return;
    case Kind::Array:
        out += '[';
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (i > 0)
                out += ',';
            items_[i].dumpTo(out);
        }
        out += ']';
        return;
    case Kind::Object:
        out += '{';
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i > 0)
                out += ',';
            dumpString(members_[i].first, out);
            out += ':';
            members_[i].second.dumpTo(out);
        }
        out += '}';
        return;
    }
}

std::int64_t JsonValue::toInt(std::int64_t fallback) const
{
    if (kind_ == Kind::Integer)
        return integer_;
    if (kind_ != Kind::Number || std::isnan(number_))
        return fallback;
    // The bounds lie just inside the 64-bit range, whose end is about 9.223e18, because casting a
    // double outside it is undefined. Doubles between the bound and the true end are clamped too,
    // as are the infinities.
    if (number_ >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (number_ <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number_);
}

// Integers beyond 2^53 may be rounded, since a double cannot hold them all.
double JsonValue::toDouble(double fallback) const
{
    if (kind_ == Kind::Integer)
        return static_cast<double>(integer_);
    return kind_ == Kind::Number ? number_ : fallback;
}

const std::string& JsonValue::toString() const
{
    // A static string, so the returned reference stays valid when there is no text to refer to.
    static const std::string empty;
    return kind_ == Kind::String ? string_ : empty;
}

// Calling it on anything but an array first replaces the value with an empty array, and its old
// content is lost.
void JsonValue::append(JsonValue value)
{
    if (kind_ != Kind::Array)
        *this = array();
    items_.push_back(std::move(value));
}

// Searches from the front, so the first of several equal keys wins. Values that are not objects
// have no members and fall through to null, which lets lookups be chained without checks. The
// reference into members_ does not survive a change to the object.
const JsonValue& JsonValue::operator[](std::string_view key) const
{
    for (const auto& [name, value] : members_) {
        if (name == key)
            return value;
    }
    return nullValue();
}

// Tells a missing key from one that is present with the value null, which operator[] cannot.
bool JsonValue::contains(std::string_view key) const
{
    for (const auto& member : members_) {
        if (member.first == key)
            return true;
    }
    return false;
}

// Replacing keeps the member's place in the order. Where add() has stored a key twice, the first
// one changes, which is the one operator[] finds. Returns the object itself so that calls can be
// chained.
JsonValue& JsonValue::set(std::string_view key, JsonValue value)
{
    if (kind_ != Kind::Object)
        *this = object();
    for (auto& [name, existing] : members_) {
        if (name == key) {
            existing = std::move(value);
            return *this;
        }
    }
    members_.emplace_back(std::string(key), std::move(value));
    return *this;
}

// Skipping the search keeps the reading of an object with many members from growing quadratically;
// the price is that repeated keys are all kept.
void JsonValue::add(std::string key, JsonValue value)
{
    if (kind_ != Kind::Object)
        *this = object();
    members_.emplace_back(std::move(key), std::move(value));
}

} // namespace tarvik
