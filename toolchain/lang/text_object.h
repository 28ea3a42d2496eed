#pragma once

#include "lang/heap_object.h"

#include <string>

namespace tarvik {

// An immutable UTF-8 text.
class TextObject final : public HeapObject {
public:
    explicit TextObject(std::string value) : text(std::move(value)) {}

    const std::string text;
};

} // namespace tarvik
