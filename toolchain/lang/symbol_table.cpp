#include "lang/symbol_table.h"

namespace tarvik {

int SymbolTable::intern(std::string_view name)
{
    return ids_.try_emplace(std::string(name), static_cast<int>(ids_.size())).first->second;
}

} // namespace tarvik
