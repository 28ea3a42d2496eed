#pragma once

#include "lang/heap_object.h"
#include "lang/value.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvik {

// A नक्सा: entries in the order they were added, found through a hash index.
// Keys are texts, numbers (1 and 1.0 are the same key) and booleans.
class MapObject final : public HeapObject {
public:
    using Entry = std::pair<Value, Value>;

    static bool isKey(const Value& value);

    const std::vector<Entry>& entries() const { return entries_; }
    Value* find(const Value& key);
    void set(const Value& key, Value value);
    // Removes the key's entry and gives back its value; false when missing.
    bool remove(const Value& key, Value& removed);

private:
    static std::string indexKey(const Value& key);

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace tarvik
