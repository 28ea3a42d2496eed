#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarvik {

// A JSON value: what the editor protocols (`tarvik lsp`, `tarvik debug`)
// exchange. Parsed from and written as UTF-8; whole numbers stay exact 64-bit
// integers. Reading is forgiving in one way only: a member or item that is
// missing or of another type reads as null, the fallback or empty, so
// handlers need no checks for input they can do without.
class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Integer, Double, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Object = std::vector<Member>; // in insertion order, so output is stable

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(std::int64_t{value}) {}
    Json(std::int64_t value) : value_(value) {}
    Json(double value) : value_(value) {}
    Json(const char* value) : value_(std::string(value)) {}
    Json(std::string value) : value_(std::move(value)) {}
    Json(std::string_view value) : value_(std::string(value)) {}
    Json(Array value) : value_(std::move(value)) {}
    Json(Object value) : value_(std::move(value)) {}

    static Json array() { return Json(Array()); }
    static Json object() { return Json(Object()); }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    bool toBool(bool fallback = false) const;
    // Whole numbers only; `fallback` for anything else.
    std::int64_t toInteger(std::int64_t fallback = 0) const;
    double toDouble(double fallback = 0.0) const;
    const std::string& toString() const;
    const Array& toArray() const;
    const Object& toObject() const;

    // The member of an object, or null.
    const Json& operator[](std::string_view key) const;
    // The item of an array, or null.
    const Json& operator[](std::size_t index) const;
    bool contains(std::string_view key) const;

    // Sets a member (replacing one of the same key); a non-object becomes an
    // empty object first. Returns *this for chaining.
    Json& set(std::string_view key, Json value);
    // Appends an item; a non-array becomes an empty array first.
    Json& push(Json value);

    bool operator==(const Json& other) const { return value_ == other.value_; }

    // Nothing when the text is not one complete JSON value (or nests arrays
    // and objects more than 256 deep); then `error`, if given, says why and
    // at which byte. Invalid UTF-8 and lone \u surrogates in strings become
    // U+FFFD.
    static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);
    // Compact JSON in UTF-8; invalid UTF-8 in strings is written as U+FFFD
    // and numbers that are not finite as null, so the output is always valid.
    std::string write() const;

private:
    void writeTo(std::string& out) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value_;
};

} // namespace tarvik
