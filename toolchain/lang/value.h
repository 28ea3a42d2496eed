#pragma once

#include "lang/heap_object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

class InstanceObject;
class ListObject;
class MapObject;
class TextObject;

enum class ValueKind : std::uint8_t {
    Unset, // a variable that has not been given a value yet
    Null,
    Bool,
    Integer,
    Decimal,
    Function, // a user function, by index into Program::functions
    Builtin,  // a built-in function, by BuiltinId
    // Kinds from here on live on the heap.
    Text,
    List,
    Map,
    Object,
};

// A Tarvik value: 16 bytes, numbers inline, everything else on the heap with
// an intrusive reference count.
class Value {
public:
    Value() = default;
    Value(const Value& other) : kind_(other.kind_), data_(other.data_) { retain(); }
    Value(Value&& other) noexcept : kind_(other.kind_), data_(other.data_) { other.kind_ = ValueKind::Null; }
    Value& operator=(const Value& other)
    {
        other.retain();
        release();
        kind_ = other.kind_;
        data_ = other.data_;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            kind_ = other.kind_;
            data_ = other.data_;
            other.kind_ = ValueKind::Null;
        }
        return *this;
    }
    ~Value() { release(); }

    static Value unset() { return Value(ValueKind::Unset); }
    static Value boolean(bool b) { Value v(ValueKind::Bool); v.data_.boolean = b; return v; }
    static Value integer(std::int64_t i) { Value v(ValueKind::Integer); v.data_.integer = i; return v; }
    static Value decimal(double d) { Value v(ValueKind::Decimal); v.data_.decimal = d; return v; }
    static Value function(int index) { Value v(ValueKind::Function); v.data_.integer = index; return v; }
    static Value builtin(int id) { Value v(ValueKind::Builtin); v.data_.integer = id; return v; }
    static Value text(std::string s);
    static Value list(std::vector<Value> items);
    static Value map();
    static Value object(InstanceObject* instance);

    ValueKind kind() const { return kind_; }
    bool is(ValueKind kind) const { return kind_ == kind; }
    bool isNumber() const { return kind_ == ValueKind::Integer || kind_ == ValueKind::Decimal; }

    bool asBool() const { return data_.boolean; }
    std::int64_t asInteger() const { return data_.integer; }
    double asDecimal() const { return data_.decimal; }
    double toDouble() const { return kind_ == ValueKind::Integer ? static_cast<double>(data_.integer) : data_.decimal; }
    int index() const { return static_cast<int>(data_.integer); }
    const std::string& asText() const;
    ListObject& asList() const;
    MapObject& asMap() const;
    InstanceObject& asObject() const;

    bool truthy() const;
    bool equals(const Value& other) const;
    // How लेख prints the value, and how + joins it to a text.
    std::string toText() const;
    // The Nepali name of the value's type (an object's class name), for messages.
    std::string typeName() const;

private:
    explicit Value(ValueKind kind) : kind_(kind) {}
    bool onHeap() const { return kind_ >= ValueKind::Text; }
    void retain() const
    {
        if (onHeap())
            ++data_.heap->refs;
    }
    void release()
    {
        if (onHeap() && --data_.heap->refs == 0)
            destroy(data_.heap);
    }
    static void destroy(HeapObject* object);

    ValueKind kind_ = ValueKind::Null;
    union Data {
        bool boolean;
        std::int64_t integer;
        double decimal;
        HeapObject* heap;
    } data_{};
};

// Decimal printing: whole numbers without a fraction, others in the shortest
// form that reads back to the same number.
std::string formatDecimal(double value);

} // namespace tarvik
