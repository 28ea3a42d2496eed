#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik {

// Gives field and method names small integer ids, so member look-ups at run
// time compare integers instead of texts.
class SymbolTable {
public:
    int intern(std::string_view name);
    // The name of an id that intern() gave out.
    const std::string& name(int id) const { return names_[static_cast<std::size_t>(id)]; }

private:
    std::unordered_map<std::string, int> ids_;
    std::vector<std::string> names_;
};

} // namespace tarvik
