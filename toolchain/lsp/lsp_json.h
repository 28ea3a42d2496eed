#pragma once

#include "lang/json.h"
#include "lsp/source_range.h"

namespace tarvik {

// LSP positions are 0-based lines and UTF-16 characters; the toolchain's
// are 1-based in the same units.
inline Json lspPosition(SourcePos pos)
{
    return Json::object().set("line", pos.line - 1).set("character", pos.column - 1);
}

inline Json lspRange(const SourceRange& range)
{
    return Json::object().set("start", lspPosition(range.start)).set("end", lspPosition(range.end));
}

} // namespace tarvik
