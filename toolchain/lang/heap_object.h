#pragma once

#include <cstdint>

namespace tarvik {

// Base of the reference-counted values (texts, lists, objects). Values hold
// them by raw pointer and adjust the count themselves, which keeps copying
// numbers cheap in the interpreter's hot paths.
class HeapObject {
public:
    HeapObject() = default;
    HeapObject(const HeapObject&) = delete;
    HeapObject& operator=(const HeapObject&) = delete;
    virtual ~HeapObject() = default;

    std::uint32_t refs = 0;
};

} // namespace tarvik
