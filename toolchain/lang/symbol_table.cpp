/*
 * Numbers names 0, 1, 2 in order of first appearance, each id being the name's index in names_; a
 * repeated name gets its old id.
 */
#include "lang/symbol_table.h"

namespace tarvik {

int SymbolTable::intern(std::string_view name)
{
    const auto [entry, added] = ids_.try_emplace(std::string(name), static_cast<int>(ids_.size()));
    if (added)
        names_.push_back(entry->first);
    return entry->second;
}

} // namespace tarvik
