#pragma once

#include "lang/stmt.h"

#include <vector>

namespace tarvik {

// Calls `visit` on every statement of a block and of the blocks inside it,
// in source order (a statement, its body, its else-if arms, its else
// body), without recursion.
template <typename Visit>
void forEachStmt(const std::vector<StmtPtr>& block, Visit visit)
{
    std::vector<const Stmt*> pending;
    for (auto it = block.rbegin(); it != block.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const Stmt& stmt = *pending.back();
        pending.pop_back();
        visit(stmt);
        for (auto it = stmt.elseBody.rbegin(); it != stmt.elseBody.rend(); ++it)
            pending.push_back(it->get());
        for (auto it = stmt.elseIfs.rbegin(); it != stmt.elseIfs.rend(); ++it)
            pending.push_back(it->get());
        for (auto it = stmt.body.rbegin(); it != stmt.body.rend(); ++it)
            pending.push_back(it->get());
    }
}

} // namespace tarvik
