#pragma once

#include "lang/value.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tarvik {

// The variablesReference numbers of one stop: a frame's locals, the
// globals, or a list, map or object to expand. Numbers start at 1 and are
// forgotten when the program goes on; the same list gets the same number
// within a stop, so a list that contains itself expands without end but
// without harm.
class VariableStore {
public:
    enum class Kind { Locals, Globals, Value };
    struct Entry {
        Kind kind = Kind::Value;
        std::size_t frame = 0; // for Locals: index into the debugger's frames
        tarvik::Value value;   // for Value
    };

    int locals(std::size_t frame);
    int globals();
    // 0 for values that have nothing to expand.
    int value(const tarvik::Value& value);
    const Entry* find(int reference) const;
    void clear();

private:
    int add(Entry entry, const void* identity);

    std::vector<Entry> entries_;
    std::unordered_map<const void*, int> byIdentity_;
    std::unordered_map<std::size_t, int> byFrame_;
    int globals_ = 0;
};

} // namespace tarvik
