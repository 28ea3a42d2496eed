#include "lang/symbol_table.h"

namespace tarvik {

int SymbolTable::intern(std::string_view name)
{
    const auto [it, added] = ids_.try_emplace(std::string(name), static_cast<int>(names_.size()));
    if (added)
        names_.push_back(it->first);
    return it->second;
}

} // namespace tarvik
