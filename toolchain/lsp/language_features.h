#pragma once

#include "lang/json.h"
#include "lang/source_pos.h"

#include <string>

namespace tarvik {

class DocumentAnalysis;

// The answers to hover, definition and outline requests, as LSP JSON.
class LanguageFeatures {
public:
    // A Hover with one line saying what the name at `pos` is (and for a
    // built-in one line of description), in markdown or plain text; null
    // where there is no name.
    static Json hover(const DocumentAnalysis& analysis, SourcePos pos, bool markdown);
    // The Location of the declaration of the name at `pos`, an array of them
    // for a member several classes have, or null.
    static Json definition(const DocumentAnalysis& analysis, SourcePos pos, const std::string& uri);
    // Functions, and classes with their fields, constructor and methods:
    // DocumentSymbol trees, or flat SymbolInformation for older clients.
    static Json documentSymbols(const DocumentAnalysis& analysis, const std::string& uri, bool hierarchical);
};

} // namespace tarvik
