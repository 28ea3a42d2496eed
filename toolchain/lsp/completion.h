#pragma once

#include "lang/json.h"
#include "lang/source_pos.h"

namespace tarvik {

class DocumentAnalysis;

// The completion items at a position, as LSP CompletionItem objects: after
// "." the members of the object's class; after नयाँ the classes; after "->"
// the types; elsewhere the names in scope, built-in functions, types and
// keywords. Nothing inside texts and comments. Each item replaces the word
// the caret ends (its textEdit), and sorts by its sortText: locals and
// members first, then the program's other names, built-ins, types, keywords.
class Completion {
public:
    static Json items(const DocumentAnalysis& analysis, SourcePos pos);
};

} // namespace tarvik
