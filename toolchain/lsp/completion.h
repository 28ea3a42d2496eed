#pragma once

#include "lang/json.h"
#include "lang/source_pos.h"

namespace tarvik {

class DocumentAnalysis;

// The completion list at a position, as an LSP CompletionList: after "."
// the members of the object's class; after नयाँ the classes; after "->" the
// types; elsewhere the names in scope, built-in functions, types and
// keywords. Nothing inside texts and comments. Every item replaces the word
// the caret ends: each says so in its textEdit, or, for clients that take
// list-wide defaults, the list once in itemDefaults.editRange. Items sort by
// their sortText: locals and members first, then the program's other names,
// built-ins, types, keywords.
class Completion {
public:
    static Json list(const DocumentAnalysis& analysis, SourcePos pos, bool editRangeDefault);
};

} // namespace tarvik
