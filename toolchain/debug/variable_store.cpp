/*
 * Numbers the things a debugger can expand and turns such a number back into its entry. Entries
 * sit in one vector and a number is the entry's position plus one. Two maps and globals_ remember
 * what is already numbered, so asking again gives the same number until clear() drops everything
 * together.
 */
#include "debug/variable_store.h"

#include "lang/instance_object.h"
#include "lang/list_object.h"
#include "lang/map_object.h"

namespace tarvik {

int VariableStore::add(Entry entry, const void* identity)
{
    entries_.push_back(std::move(entry));
    const int reference = static_cast<int>(entries_.size());
    if (identity)
        byIdentity_.emplace(identity, reference);
    return reference;
}

int VariableStore::locals(std::size_t frame)
{
    if (const auto found = byFrame_.find(frame); found != byFrame_.end())
        return found->second;
    const int reference = add({Kind::Locals, frame, {}}, nullptr);
    byFrame_.emplace(frame, reference);
    return reference;
}

int VariableStore::globals()
{
    // 0 is below the first number handed out, so it can mean that the globals have none yet.
    if (globals_ == 0)
        globals_ = add({Kind::Globals, 0, {}}, nullptr);
    return globals_;
}

int VariableStore::value(const tarvik::Value& value)
{
    // The address of the list, map or object tells it apart, so two equal but separate lists get
    // two numbers.
    const void* identity = nullptr;
    switch (value.kind()) {
    case ValueKind::List:
        if (value.asList().items.empty())
            return 0;
        identity = &value.asList();
        break;
    case ValueKind::Map:
        if (value.asMap().entries().empty())
            return 0;
        identity = &value.asMap();
        break;
    case ValueKind::Object:
        if (value.asObject().fields.empty())
            return 0;
        identity = &value.asObject();
        break;
    default: return 0;
    }
    if (const auto found = byIdentity_.find(identity); found != byIdentity_.end())
        return found->second;
    return add({Kind::Value, 0, value}, identity);
}

const VariableStore::Entry* VariableStore::find(int reference) const
{
    if (reference < 1 || static_cast<std::size_t>(reference) > entries_.size())
        return nullptr;
    // Points into the vector, so a later add() or clear() can invalidate it.
    return &entries_[static_cast<std::size_t>(reference) - 1];
}

void VariableStore::clear()
{
    entries_.clear();
    byIdentity_.clear();
    byFrame_.clear();
    globals_ = 0;
}

} // namespace tarvik
