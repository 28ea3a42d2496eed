#pragma once

#include "lang/heap_object.h"
#include "lang/value.h"

#include <utility>
#include <vector>

namespace tarvik {

struct ClassDecl;

// An object made with नयाँ: its class and its fields by symbol. Objects have
// few fields, so a flat list beats a hash map.
class InstanceObject final : public HeapObject {
public:
    explicit InstanceObject(const ClassDecl& ofClass) : classDecl(ofClass) {}

    Value* find(int symbol)
    {
        for (auto& [key, value] : fields) {
            if (key == symbol)
                return &value;
        }
        return nullptr;
    }

    void set(int symbol, Value value)
    {
        if (Value* slot = find(symbol))
            *slot = std::move(value);
        else
            fields.emplace_back(symbol, std::move(value));
    }

    const ClassDecl& classDecl;
    std::vector<std::pair<int, Value>> fields;
};

} // namespace tarvik
