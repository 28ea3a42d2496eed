/*
 * Turns UTF-8 text into Json trees and writes trees back as compact text. Json::parse runs a
 * JsonParser, a recursive descent over one cursor, pos_; the first failure is recorded and unwinds
 * through false returns, so a half-built value is not handed out. The readers do not fail on a
 * type mismatch: they give a fallback or a reference to a static empty value, so lookups can be
 * chained. set and push first turn the value into the container they need, and write walks the
 * tree depth first, appending to one string.
 */
#include "lang/json.h"

#include "lang/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace tarvik {

namespace {

// Arrays and objects inside each other; deeper input is refused rather than
// risking the native stack.
constexpr int kMaxDepth = 256;

// The null that lookups return by reference when nothing matches. It is static, so the reference
// stays valid and doc["a"]["b"] works even when "a" is missing.
const Json& nullJson()
{
    static const Json value;
    return value;
}

// Parses one document; cursor and error are not reset, so each text needs a new parser. It keeps
// only a view, so the text must outlive it. The parse functions return false after recording an
// error, while consume and skipDigits return false without one and leave the message to their
// caller.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    std::optional<Json> parseDocument()
    {
        Json value;
        skipSpace();
        if (!parseValue(value, 0))
            return std::nullopt;
        skipSpace();
        // Only whitespace may follow the value: "1 2" fails here with byte 2, where the second
        // number starts.
        if (pos_ != text_.size())
            return fail("JSON पछि थप अक्षर छन्");
        return value;
    }

    const std::string& error() const { return error_; }

private:
    // Only the first message is kept, because it is made where the cursor still stands at the
    // trouble. The offset counts bytes from 0. The nullopt result lets parseDocument return the
    // call directly; failed() does the same for functions that return bool.
    std::nullopt_t fail(const char* what)
    {
        if (error_.empty())
            error_ = std::string(what) + " (बाइट " + std::to_string(pos_) + ")";
        return std::nullopt;
    }

    bool failed(const char* what)
    {
        fail(what);
        return false;
    }

    // Just the four whitespace characters of the JSON grammar; any other kind of space reaches
    // parseValue and is refused there.
    void skipSpace()
    {
        while (pos_ < text_.size()
               && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // Moves the cursor only on a match. substr cuts off at the end of the text, so a word that
    // would run past it simply compares unequal.
    bool consume(std::string_view word)
    {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    // `depth`: the arrays and objects around the value.
    bool parseValue(Json& out, int depth)
    {
        // Callers have skipped the whitespace already. This catches text that stops where a value
        // is due, such as "[1,".
        if (pos_ >= text_.size())
            return failed("JSON अधुरो छ");
        switch (text_[pos_]) {
        case '{': return parseObject(out, depth);
        case '[': return parseArray(out, depth);
        case '"': {
            std::string value;
            if (!parseString(value))
                return false;
            out = Json(std::move(value));
            return true;
        }
        // Only the letters of the word are compared. "truex" is read as true here, and the caller
        // then refuses the leftover x as text after the value or as a missing comma.
        case 't': out = Json(true); return consume("true") || failed("अमान्य JSON मान");
        case 'f': out = Json(false); return consume("false") || failed("अमान्य JSON मान");
        case 'n': out = Json(); return consume("null") || failed("अमान्य JSON मान");
        // Anything else is tried as a number, so a stray character is reported as an invalid value
        // from there.
        default: return parseNumber(out);
        }
    }

    bool parseObject(Json& out, int depth)
    {
        // The outermost container has depth 0, so 256 nested levels pass and the 257th is refused
        // before its members are read.
        if (depth >= kMaxDepth)
            return failed("JSON धेरै गहिरो छ");
        ++pos_;
        Json::Object members;
        // Maps each key to its place in members, so that finding a repeated key does not need a
        // scan of all earlier ones.
        std::unordered_map<std::string, std::size_t> indexes;
        skipSpace();
        // The empty object is handled before the loop. Inside the loop a key must follow, which is
        // why {"a":1,} is refused after its comma.
        if (consume("}")) {
            out = Json(std::move(members));
            return true;
        }
        for (;;) {
            skipSpace();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return failed("JSON वस्तुमा कुञ्जी अपेक्षित थियो");
            if (!parseString(key))
                return false;
            skipSpace();
            if (!consume(":"))
                return failed("JSON मा ':' अपेक्षित थियो");
            skipSpace();
            Json value;
            if (!parseValue(value, depth + 1))
                return false;
            // A repeated key: the last one counts, as in most readers.
            const auto [seen, added] = indexes.try_emplace(key, members.size());
            // try_emplace copied the key, so it can still be moved from here. A repeated key keeps
            // its first place and takes the last value: {"a":1,"b":2,"a":3} gives a = 3, then b =
            // 2.
            if (added)
                members.emplace_back(std::move(key), std::move(value));
            else
                members[seen->second].second = std::move(value);
            skipSpace();
            if (consume("}"))
                break;
            if (!consume(","))
                return failed("JSON मा ',' वा '}' अपेक्षित थियो");
        }
        // The result is stored only once the closing brace has been read; a failure on the way
        // leaves `out` as it was.
        out = Json(std::move(members));
        return true;
    }

    // Works like parseObject and shares its depth count. After a comma a value must follow: in
    // "[1,]" the bracket reaches parseNumber and is refused.
    bool parseArray(Json& out, int depth)
    {
        if (depth >= kMaxDepth)
            return failed("JSON धेरै गहिरो छ");
        ++pos_;
        Json::Array items;
        skipSpace();
        if (consume("]")) {
            out = Json(std::move(items));
            return true;
        }
        for (;;) {
            skipSpace();
            Json value;
            if (!parseValue(value, depth + 1))
                return false;
            items.push_back(std::move(value));
            skipSpace();
            if (consume("]"))
                break;
            if (!consume(","))
                return failed("JSON मा ',' वा ']' अपेक्षित थियो");
        }
        out = Json(std::move(items));
        return true;
    }

    bool parseHex4(char32_t& unit)
    {
        if (pos_ + 4 > text_.size())
            return failed("अधुरो \\u");
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
        // from_chars stops quietly at the first character that is not a hex digit, so the end must
        // be checked too: "12G4" would otherwise pass as 0x12.
        if (ec != std::errc() || end != text_.data() + pos_ + 4)
            return failed("\\u पछि चार हेक्स अङ्क चाहिन्छ");
        pos_ += 4;
        unit = value;
        return true;
    }

    // After "\u": one code unit, or a surrogate pair; a lone surrogate
    // becomes U+FFFD.
    bool parseUnicodeEscape(std::string& out)
    {
        char32_t unit = 0;
        if (!parseHex4(unit))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t save = pos_;
            pos_ += 2;
            char32_t low = 0;
            if (!parseHex4(low))
                return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            pos_ = save;
        }
        utf8::append(out, unit >= 0xD800 && unit <= 0xDFFF ? U'\uFFFD' : unit);
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Characters are appended, so
    // `out` must come in empty.
    bool parseString(std::string& out)
    {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                return failed("JSON पाठ बन्द भएन");
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if (byte == '"') {
                ++pos_;
                return true;
            }
            // Control characters must be escaped in JSON, so a raw line break inside a string is
            // an error.
            if (byte < 0x20)
                return failed("JSON पाठमा नियन्त्रण अक्षर");
            if (byte == '\\') {
                if (++pos_ >= text_.size())
                    return failed("JSON पाठ बन्द भएन");
                // Steps past the escape letter, which leaves the cursor on the hex digits that
                // parseUnicodeEscape expects.
                const char escape = text_[pos_++];
                switch (escape) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!parseUnicodeEscape(out))
                        return false;
                    break;
                default: return failed("अमान्य JSON एस्केप");
                }
                continue;
            }
            if (byte < 0x80) {
                out += static_cast<char>(byte);
                ++pos_;
                continue;
            }
            char32_t codePoint = 0;
            const std::size_t size = utf8::decode(text_, pos_, codePoint);
            utf8::append(out, size == 0 ? U'\uFFFD' : codePoint);
            // An undecodable byte is skipped alone. That keeps the loop moving and lets reading
            // resume at the very next byte.
            pos_ += size == 0 ? 1 : size;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // False when there was no digit at all, so callers can demand at least one.
    bool skipDigits()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
        return pos_ > start;
    }

    // The JSON number grammar; whole numbers that fit stay exact integers.
    bool parseNumber(Json& out)
    {
        // Includes the sign, so that from_chars later sees the whole spelling.
        const std::size_t start = pos_;
        consume("-");
        // A leading zero must stand alone: 0, -0 and 0.5 pass, 01 does not.
        if (consume("0")) {
            if (pos_ < text_.size() && isDigit(text_[pos_]))
                return failed("JSON सङ्ख्याको सुरुमा ० मिल्दैन");
        } else if (!skipDigits()) {
            return failed("अमान्य JSON मान");
        }
        bool whole = true;
        if (consume(".")) {
            whole = false;
            if (!skipDigits())
                return failed("JSON सङ्ख्यामा '.' पछि अङ्क चाहिन्छ");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            whole = false;
            ++pos_;
            // At most one sign is taken; in "1e+-5" the minus is left over and the digit check
            // fails.
            if (!consume("+"))
                consume("-");
            if (!skipDigits())
                return failed("JSON सङ्ख्याको घातमा अङ्क चाहिन्छ");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (whole) {
            std::int64_t integer = 0;
            // 9223372036854775807 stays an integer; one more no longer fits and falls through to
            // be read as a double, which may round it.
            if (std::from_chars(first, last, integer).ec == std::errc()) {
                out = Json(integer);
                return true;
            }
        }
        double decimal = 0.0;
        const auto result = std::from_chars(first, last, decimal);
        // Something like 1e999 is refused instead of becoming infinity.
        if (result.ec != std::errc() || !std::isfinite(decimal))
            return failed("JSON सङ्ख्या धेरै ठूलो छ");
        out = Json(decimal);
        return true;
    }

    std::string_view text_;
    // Offset of the next unread byte, at most text_.size().
    std::size_t pos_ = 0;
    std::string error_;
};

void writeString(std::string& out, const std::string& text)
{
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) {
            char32_t codePoint = 0;
            const std::size_t size = utf8::decode(text, pos, codePoint);
            if (size == 0) {
                utf8::append(out, U'\uFFFD');
                ++pos;
            } else {
                out.append(text, pos, size);
                pos += size;
            }
            continue;
        }
        ++pos;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += static_cast<char>(byte);
            }
        }
    }
    out += '"';
}

} // namespace

bool Json::toBool(bool fallback) const
{
    const bool* value = std::get_if<bool>(&value_);
    return value ? *value : fallback;
}

std::int64_t Json::toInteger(std::int64_t fallback) const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value_))
        return *integer;
    if (const auto* decimal = std::get_if<double>(&value_)) {
        // 3.0 gives 3, but 3.5 gives the fallback. The bounds lie just inside the 64-bit range, so
        // the cast is defined; infinity fails them, and NaN fails the comparison before.
        if (std::trunc(*decimal) == *decimal && *decimal >= -9.2e18 && *decimal <= 9.2e18)
            return static_cast<std::int64_t>(*decimal);
    }
    return fallback;
}

// Integers convert too, though beyond 2^53 they may be rounded.
double Json::toDouble(double fallback) const
{
    if (const auto* integer = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*integer);
    if (const auto* decimal = std::get_if<double>(&value_))
        return *decimal;
    return fallback;
}

// Does not convert: a number reads as empty text. The reference points into this value and lasts
// only while the value is unchanged.
const std::string& Json::toString() const
{
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value_);
    return text ? *text : empty;
}

const Json::Array& Json::toArray() const
{
    static const Array empty;
    const auto* items = std::get_if<Array>(&value_);
    return items ? *items : empty;
}

const Json::Object& Json::toObject() const
{
    static const Object empty;
    const auto* members = std::get_if<Object>(&value_);
    return members ? *members : empty;
}

// A linear search that returns the first match. parse and set keep keys unique, but an Object
// passed to the constructor is taken as it is.
const Json& Json::operator[](std::string_view key) const
{
    for (const auto& [name, value] : toObject()) {
        if (name == key)
            return value;
    }
    return nullJson();
}

const Json& Json::operator[](std::size_t index) const
{
    const Array& items = toArray();
    return index < items.size() ? items[index] : nullJson();
}

// Tells a member that is null from one that is missing, which operator[] cannot.
bool Json::contains(std::string_view key) const
{
    for (const auto& member : toObject()) {
        if (member.first == key)
            return true;
    }
    return false;
}

Json& Json::set(std::string_view key, Json value)
{
    // Whatever the value held before is dropped, so a null Json can be filled directly. An
    // existing key below keeps its place in the order.
    if (!isObject())
        value_ = Object();
    auto& members = std::get<Object>(value_);
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    members.emplace_back(std::string(key), std::move(value));
    return *this;
}

Json& Json::push(Json value)
{
    if (!isArray())
        value_ = Array();
    std::get<Array>(value_).push_back(std::move(value));
    return *this;
}

std::optional<Json> Json::parse(std::string_view text, std::string* error)
{
    JsonParser parser(text);
    std::optional<Json> value = parser.parseDocument();
    // `error` is written only on failure; after a success it still holds its old content.
    if (!value && error)
        *error = parser.error();
    return value;
}

std::string Json::write() const
{
    std::string out;
    writeTo(out);
    return out;
}

void Json::writeTo(std::string& out) const
{
    // type() is the index of the variant, so these std::get calls hold only while Type lists its
    // kinds in the order of value_'s alternatives.
    switch (type()) {
    case Type::Null: out += "null"; return;
    case Type::Bool: out += std::get<bool>(value_) ? "true" : "false"; return;
    case Type::Integer: out += std::to_string(std::get<std::int64_t>(value_)); return;
    case Type::Double: {
        const double value = std::get<double>(value_);
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
        char buffer[32];
        // Gives the shortest digits that read back as the same double. A whole one loses its
        // point: 3.0 is written as 3 and parses as an integer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
        return;
    }
    case Type::String: writeString(out, std::get<std::string>(value_)); return;
    case Type::Array: {
        out += '[';
        bool first = true;
        for (const Json& item : std::get<Array>(value_)) {
            if (!first)
                out += ',';
            first = false;
            item.writeTo(out);
        }
        out += ']';
        return;
    }
    case Type::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : std::get<Object>(value_)) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, key);
            out += ':';
            value.writeTo(out);
        }
        out += '}';
        return;
    }
    }
}

} // namespace tarvik
