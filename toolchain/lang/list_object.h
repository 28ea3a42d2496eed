/*
 * Heap object for a list, whose values are moved in and left open to callers.
 */
#pragma once

#include "lang/heap_object.h"
#include "lang/value.h"

#include <vector>

namespace tarvik {

class ListObject final : public HeapObject {
public:
    explicit ListObject(std::vector<Value> values) : items(std::move(values)) {}

    std::vector<Value> items;
};

} // namespace tarvik
