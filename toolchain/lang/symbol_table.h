#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvik {

// Gives field and method names small integer ids, so member look-ups at run
// time compare integers instead of texts.
class SymbolTable {
public:
    int intern(std::string_view name);

private:
    std::unordered_map<std::string, int> ids_;
};

} // namespace tarvik
