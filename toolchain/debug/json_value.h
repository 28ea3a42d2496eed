#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

// A JSON value, enough for the Debug Adapter Protocol: objects keep their
// members in order, numbers that are whole stay exact 64-bit integers.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    JsonValue(bool value) : kind_(Kind::Bool), bool_(value) {}
    JsonValue(int value) : kind_(Kind::Integer), integer_(value) {}
    JsonValue(std::int64_t value) : kind_(Kind::Integer), integer_(value) {}
    JsonValue(double value) : kind_(Kind::Number), number_(value) {}
    JsonValue(const char* value) : kind_(Kind::String), string_(value) {}
    JsonValue(std::string value) : kind_(Kind::String), string_(std::move(value)) {}
    JsonValue(std::string_view value) : kind_(Kind::String), string_(value) {}

    static JsonValue array() { JsonValue v; v.kind_ = Kind::Array; return v; }
    static JsonValue object() { JsonValue v; v.kind_ = Kind::Object; return v; }

    // Parses one JSON text (RFC 8259). On a syntax error returns null and
    // sets `error`. Invalid UTF-8 and lone surrogates become U+FFFD.
    static JsonValue parse(std::string_view text, std::string* error = nullptr);
    // Compact JSON text; every string comes out as valid UTF-8.
    std::string dump() const;

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool toBool(bool fallback = false) const { return kind_ == Kind::Bool ? bool_ : fallback; }
    // A number as an integer (a fractional one is cut toward zero, out of range ones clamped).
    std::int64_t toInt(std::int64_t fallback = 0) const;
    double toDouble(double fallback = 0.0) const;
    const std::string& toString() const; // empty for anything but a string

    // Arrays
    const std::vector<JsonValue>& items() const { return items_; }
    void append(JsonValue value);

    // Objects. operator[] on something that is not an object, or a missing
    // key, gives null.
    const std::vector<Member>& members() const { return members_; }
    const JsonValue& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // Adds or replaces a member; turns a null value into an object.
    JsonValue& set(std::string_view key, JsonValue value);
    // Appends a member without looking for one of that name (for readers).
    void add(std::string key, JsonValue value);

private:
    void dumpTo(std::string& out) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double number_ = 0.0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<Member> members_;
};

} // namespace tarvik
