#pragma once

#include <span>
#include <string_view>

namespace tarvik {

// What the editor shows about a built-in function: its parameters and one
// line of description.
struct BuiltinDoc {
    std::string_view name;
    std::string_view params; // as in a call, e.g. "सूची, मान"
    std::string_view description;
};

class BuiltinDocs {
public:
    static std::span<const BuiltinDoc> all();
    // Null when the name is not a built-in's.
    static const BuiltinDoc* find(std::string_view name);
};

} // namespace tarvik
