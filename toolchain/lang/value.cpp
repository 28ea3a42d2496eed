/*
 * Implements the parts of Value that need the full heap object types: creating, reading,
 * comparing, printing and destroying them. Values share heap objects by reference count, and the
 * last one to let go reaches destroy. Comparing and destroying keep work lists, so deep nesting
 * does not use up the call stack; printing recurses and stops at a fixed depth instead.
 */
#include "lang/value.h"

#include "lang/class_decl.h"
#include "lang/instance_object.h"
#include "lang/list_object.h"
#include "lang/map_object.h"
#include "lang/text_object.h"

#include <charconv>
#include <cmath>
#include <set>
#include <utility>

namespace tarvik {

namespace {

// Lists may contain themselves; printing stops this deep.
constexpr int kMaxNesting = 64;

// Declared ahead because itemText and these two call each other.
std::string listText(const ListObject& list, int nesting);
std::string mapText(const MapObject& map, int nesting);

// Texts inside a list or map are quoted, unlike a text printed by itself. The nesting count goes
// up here alone, once for each step into a list or map.
std::string itemText(const Value& item, int nesting)
{
    if (item.is(ValueKind::Text))
        return '"' + item.asText() + '"';
    if (item.is(ValueKind::List))
        return listText(item.asList(), nesting + 1);
    if (item.is(ValueKind::Map))
        return mapText(item.asMap(), nesting + 1);
    return item.toText();
}

std::string listText(const ListObject& list, int nesting)
{
    // A list that holds only itself prints levels 0 to 64, then "[...]" at 65.
    if (nesting > kMaxNesting)
        return "[...]";
    std::string out = "[";
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += itemText(list.items[i], nesting);
    }
    return out + "]";
}

std::string mapText(const MapObject& map, int nesting)
{
    if (nesting > kMaxNesting)
        return "{...}";
    std::string out = "{";
    for (const auto& [key, value] : map.entries()) {
        // Anything longer than the opening brace means an entry has been written, so a comma is
        // due.
        if (out.size() > 1)
            out += ", ";
        out += itemText(key, nesting) + ": " + itemText(value, nesting);
    }
    return out + "}";
}

// The address of the shared heap object, not of the Value, so two Values that refer to one list
// count as the same container. The value must be a list or a map.
const void* containerOf(const Value& value)
{
    return value.is(ValueKind::List) ? static_cast<const void*>(&value.asList())
                                     : static_cast<const void*>(&value.asMap());
}

// Pairs of lists or maps still to be compared item by item.
using PendingPairs = std::vector<std::pair<const Value*, const Value*>>;

// Compares two values, except that two lists or two maps only go on
// `pending` for their items.
bool equalOrPending(const Value& a, const Value& b, PendingPairs& pending)
{
    // Numbers come before the kind check so that integer 1 equals decimal 1.0. Two integers skip
    // the conversion to double, which would round large ones.
    if (a.isNumber() && b.isNumber()) {
        if (a.is(ValueKind::Integer) && b.is(ValueKind::Integer))
            return a.asInteger() == b.asInteger();
        return a.toDouble() == b.toDouble();
    }
    // Unset and Null differ here, although both print as खाली.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case ValueKind::Unset:
    case ValueKind::Null: return true;
    case ValueKind::Bool: return a.asBool() == b.asBool();
    case ValueKind::Function:
    case ValueKind::Builtin: return a.index() == b.index();
    case ValueKind::Text: return a.asText() == b.asText();
    case ValueKind::List:
    // True here only means "not unequal so far"; the queued pair decides later. The pointers lead
    // to the Values themselves, so the containers must not change during a comparison.
    case ValueKind::Map: pending.emplace_back(&a, &b); return true;
    case ValueKind::Object: return &a.asObject() == &b.asObject();
    default: return false;
    }
}

// Compares the items of two lists or two maps; pairs of nested lists or
// maps go on `pending`.
bool equalItems(const Value& a, const Value& b, PendingPairs& pending)
{
    // Checking `a` alone is enough, because equalOrPending queues only pairs of the same kind.
    if (a.is(ValueKind::List)) {
        const auto& left = a.asList().items;
        const auto& right = b.asList().items;
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!equalOrPending(left[i], right[i], pending))
                return false;
        }
        return true;
    }
    MapObject& right = b.asMap();
    // The loop below walks the left map's keys alone, so this size check is what catches a key
    // found only on the right.
    if (a.asMap().entries().size() != right.entries().size())
        return false;
    for (const auto& [key, value] : a.asMap().entries()) {
        const Value* other = right.find(key);
        if (!other || !equalOrPending(value, *other, pending))
            return false;
    }
    return true;
}

// Any depth, without recursion. Each pair of lists or maps is compared once,
// so values that contain themselves compare too: equal when they match all
// the way round.
bool equalValues(const Value& a, const Value& b)
{
    PendingPairs pending;
    if (!equalOrPending(a, b, pending))
        return false;
    std::set<std::pair<const void*, const void*>> compared;
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        const void* leftContainer = containerOf(*left);
        const void* rightContainer = containerOf(*right);
        // A pair met before needs no second look: a mismatch in it ends the whole comparison
        // wherever it turns up. With a = [a] and b = [b], the first pass queues the items, which
        // are the same two containers again, and the loop ends with true. A container is also
        // equal to itself without a look at its items.
        if (leftContainer == rightContainer || !compared.emplace(leftContainer, rightContainer).second)
            continue;
        if (!equalItems(*left, *right, pending))
            return false;
    }
    return true;
}

} // namespace

// Deleting an object releases the values it holds, which may delete more
// objects. Doing that with a work list instead of recursion lets a chain of a
// million nested lists or linked objects go without overflowing the stack.
void Value::destroy(HeapObject* object)
{
    // `delete` runs the destructors of the Values the object holds, and these may call destroy
    // again. Such an inner call finds `draining` set, adds its object and returns, leaving the
    // deletion to the outermost loop. Both variables are per thread, so each thread drains its own
    // list.
    thread_local std::vector<HeapObject*> pending;
    thread_local bool draining = false;
    pending.push_back(object);
    if (draining)
        return;
    draining = true;
    while (!pending.empty()) {
        HeapObject* next = pending.back();
        // Popped before the delete, because the delete may push more objects onto the same vector.
        pending.pop_back();
        delete next;
    }
    draining = false;
}

Value Value::text(std::string s)
{
    Value v(ValueKind::Text);
    v.data_.heap = new TextObject(std::move(s));
    // The private constructor counts no reference, so each heap factory does it once the pointer
    // is set. Returning `v` leaves the count alone, since a move hands the reference over.
    v.retain();
    return v;
}

Value Value::list(std::vector<Value> items)
{
    Value v(ValueKind::List);
    v.data_.heap = new ListObject(std::move(items));
    v.retain();
    return v;
}

Value Value::map()
{
    Value v(ValueKind::Map);
    v.data_.heap = new MapObject();
    v.retain();
    return v;
}

Value Value::object(InstanceObject* instance)
{
    Value v(ValueKind::Object);
    // The instance must come from `new`: the last Value that refers to it deletes it.
    v.data_.heap = instance;
    v.retain();
    return v;
}

const std::string& Value::asText() const
{
    // The cast is unchecked, here and in the three accessors below, so callers test the kind
    // first.
    return static_cast<const TextObject*>(data_.heap)->text;
}

// Returns a changeable list even from a const Value. Copies of a Value share the object, so a
// change made through one shows in the others.
ListObject& Value::asList() const
{
    return *static_cast<ListObject*>(data_.heap);
}

MapObject& Value::asMap() const
{
    return *static_cast<MapObject*>(data_.heap);
}

InstanceObject& Value::asObject() const
{
    return *static_cast<InstanceObject*>(data_.heap);
}

bool Value::truthy() const
{
    switch (kind_) {
    case ValueKind::Unset:
    case ValueKind::Null: return false;
    case ValueKind::Bool: return data_.boolean;
    case ValueKind::Integer: return data_.integer != 0;
    // NaN is truthy, as it compares unequal to 0.0. The default below makes functions and objects
    // truthy as well.
    case ValueKind::Decimal: return data_.decimal != 0.0;
    case ValueKind::Text: return !asText().empty();
    case ValueKind::List: return !asList().items.empty();
    case ValueKind::Map: return !asMap().entries().empty();
    default: return true;
    }
}

bool Value::equals(const Value& other) const
{
    return equalValues(*this, other);
}

std::string Value::toText() const
{
    switch (kind_) {
    case ValueKind::Unset:
    case ValueKind::Null: return "खाली";
    case ValueKind::Bool: return data_.boolean ? "सत्य" : "असत्य";
    case ValueKind::Integer: return std::to_string(data_.integer);
    case ValueKind::Decimal: return formatDecimal(data_.decimal);
    case ValueKind::Function:
    case ValueKind::Builtin: return "<कार्य>";
    case ValueKind::Text: return asText();
    case ValueKind::List: return listText(asList(), 0);
    case ValueKind::Map: return mapText(asMap(), 0);
    // Only the class name is printed and no field is visited, so a cycle that runs through an
    // object ends here.
    case ValueKind::Object: return "<" + asObject().classDecl.name + ">";
    }
    return {};
}

std::string Value::typeName() const
{
    switch (kind_) {
    case ValueKind::Unset:
    case ValueKind::Null: return "खाली";
    case ValueKind::Bool: return "सत्यअसत्य";
    case ValueKind::Integer: return "पूर्णाङ्क";
    case ValueKind::Decimal: return "दशमलव";
    case ValueKind::Function:
    case ValueKind::Builtin: return "कार्य";
    case ValueKind::Text: return "पाठ";
    case ValueKind::List: return "सूची";
    case ValueKind::Map: return "नक्सा";
    case ValueKind::Object: return asObject().classDecl.name;
    }
    return {};
}

std::string formatDecimal(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "अनन्त" : "-अनन्त";
    // Catches negative zero too, which to_chars would write as "-0".
    if (value == 0.0)
        return "0";
    const double magnitude = std::fabs(value);
    // Without a precision, to_chars picks the shortest digits that read back the same: 3.0 gives
    // "3" and 0.5 gives "0.5". Outside this range fixed notation would run to long rows of zeros,
    // so 1e21 is written "1e+21".
    const auto format = magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed
                                                               : std::chars_format::general;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

} // namespace tarvik
