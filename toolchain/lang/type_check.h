#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

struct ClassDecl;

// What a declared type lets a variable, parameter or return value hold.
struct TypeCheck {
    enum class Kind : std::uint8_t {
        None,    // no type given
        Integer, // पूर्णाङ्क
        Number,  // दशमलव: a decimal or an integer
        Text,    // पाठ, अक्षर
        Bool,    // सत्यअसत्य
        List,    // सूची
        Map,     // नक्सा
        Object,  // a class: its objects, its subclasses' objects, or खाली
    };

    Kind kind = Kind::None;
    const ClassDecl* classDecl = nullptr;
    std::string name; // as written, for messages
};

} // namespace tarvik
