/*
 * Keeps the entry vector and the hash index in step: index_ maps each key's string form to a
 * position in entries_. A pointer from find lasts only until the next set or remove, which may
 * move entries. Check keys with isKey first, since indexKey does not.
 */
#include "lang/map_object.h"

#include <cmath>

namespace tarvik {

bool MapObject::isKey(const Value& value)
{
    return value.is(ValueKind::Text) || value.isNumber() || value.is(ValueKind::Bool);
}

std::string MapObject::indexKey(const Value& key)
{
    if (key.is(ValueKind::Text))
        return 't' + key.asText();
    if (key.is(ValueKind::Bool))
        return key.asBool() ? "b1" : "b0";
    if (key.is(ValueKind::Decimal)) {
        const double d = key.asDecimal();
        // Whole decimals share the integer form: 2.0 and 2 both give "n2", while 2.5 goes through
        // formatDecimal.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return 'n' + std::to_string(static_cast<std::int64_t>(d));
        return 'n' + formatDecimal(d);
    }
    return 'n' + std::to_string(key.asInteger());
}

Value* MapObject::find(const Value& key)
{
    const auto found = index_.find(indexKey(key));
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void MapObject::set(const Value& key, Value value)
{
    const auto [it, added] = index_.try_emplace(indexKey(key), entries_.size());
    if (added)
        entries_.emplace_back(key, std::move(value));
    else
        entries_[it->second].second = std::move(value);
}

bool MapObject::remove(const Value& key, Value& removed)
{
    const auto found = index_.find(indexKey(key));
    if (found == index_.end())
        return false;
    const std::size_t position = found->second;
    index_.erase(found);
    removed = std::move(entries_[position].second);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing shifts later entries down: removing position 1 turns 2 into 1 and 3 into 2.
    for (auto& [name, at] : index_) {
        if (at > position)
            --at;
    }
    return true;
}

} // namespace tarvik
