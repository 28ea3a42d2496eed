/*
 * Answers hover, definition and outline requests by reading a finished DocumentAnalysis. Hover and
 * definition start from referencesAt, which can give several references for one position, and use
 * the `symbol` number of each as an index into the symbol list. The outline goes through that list
 * itself, sorted by position. Ranges leave through lspRange, which makes the 1-based positions
 * 0-based.
 */
#include "lsp/language_features.h"

#include "lsp/document_analysis.h"
#include "lsp/lsp_json.h"
#include "lsp/symbol_text.h"

#include <algorithm>

namespace tarvik {

namespace {

// LSP SymbolKind values.
int symbolKind(Symbol::Kind kind)
{
    // There is no default case, so a compiler can warn when a new Kind is not mapped; the return
    // below serves values without a case.
    switch (kind) {
    case Symbol::Kind::Class: return 5;
    case Symbol::Kind::Method: return 6;
    case Symbol::Kind::Field: return 8;
    case Symbol::Kind::Constructor: return 9;
    case Symbol::Kind::Function: return 12;
    case Symbol::Kind::Variable:
    case Symbol::Kind::Parameter: return 13;
    case Symbol::Kind::Constant: return 14;
    }
    return 13;
}

bool inOutline(const Symbol& symbol)
{
    return symbol.kind != Symbol::Kind::Variable && symbol.kind != Symbol::Kind::Constant
        && symbol.kind != Symbol::Kind::Parameter;
}

Json location(const std::string& uri, const SourceRange& range)
{
    return Json::object().set("uri", uri).set("range", lspRange(range));
}

} // namespace

Json LanguageFeatures::hover(const DocumentAnalysis& analysis, SourcePos pos, bool markdown)
{
    const SymbolIndex& index = analysis.symbols();
    const auto references = analysis.references().referencesAt(pos);
    if (references.empty())
        return {};
    // The first reference decides between the two forms of answer and gives the range sent back.
    // For a built-in the other references are not read.
    const Reference& reference = *references.front();
    std::string signature;
    std::string description;
    if (reference.builtin) {
        signature = SymbolText::describe(*reference.builtin);
        description = std::string(reference.builtin->description);
    } else {
        // A member several classes have: one line each.
        for (const Reference* candidate : references) {
            // A reference without a symbol holds -1, which the cast below would turn into a huge
            // index.
            if (candidate->symbol < 0)
                continue;
            const Symbol& symbol = index.symbols()[static_cast<std::size_t>(candidate->symbol)];
            signature += (signature.empty() ? "" : "\n") + SymbolText::describe(symbol, analysis.program());
        }
    }
    std::string value;
    if (markdown)
        value = "```tarvik\n" + signature + "\n```" + (description.empty() ? "" : "\n" + description);
    else
        value = signature + (description.empty() ? "" : "\n" + description);
    return Json::object()
        .set("contents", Json::object().set("kind", markdown ? "markdown" : "plaintext").set("value", value))
        .set("range", lspRange(reference.range));
}

// A built-in has symbol -1 and adds no location, so the answer for it is null, as it is where
// there is no name.
Json LanguageFeatures::definition(const DocumentAnalysis& analysis, SourcePos pos, const std::string& uri)
{
    const SymbolIndex& index = analysis.symbols();
    Json locations = Json::array();
    for (const Reference* reference : analysis.references().referencesAt(pos)) {
        if (reference->symbol >= 0)
            locations.push(location(uri, index.symbols()[static_cast<std::size_t>(reference->symbol)].nameRange));
    }
    if (locations.toArray().empty())
        return {};
    if (locations.toArray().size() == 1)
        return locations[0];
    return locations;
}

Json LanguageFeatures::documentSymbols(const DocumentAnalysis& analysis, const std::string& uri, bool hierarchical)
{
    const auto& symbols = analysis.symbols().symbols();
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (inOutline(symbols[i]))
            order.push_back(i);
    }
    // Indices are sorted, not the symbols, because owners and references count on the numbering of
    // the symbol list. Symbols with the same start keep their list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return comesBefore(symbols[a].range.start, symbols[b].range.start);
    });
    // `owner` is a class number, while classSymbol gives the number of that class in the symbol
    // list; the two must not be mixed. A Function is not treated as a member, whatever its owner.
    const auto isMember = [](const Symbol& symbol) { return symbol.kind != Symbol::Kind::Function && symbol.owner >= 0; };
    const SymbolIndex& index = analysis.symbols();
    const auto ownerSymbol = [&](const Symbol& member) -> const Symbol* {
        const int owner = index.classSymbol(member.owner);
        return owner >= 0 ? &symbols[static_cast<std::size_t>(owner)] : nullptr;
    };

    Json result = Json::array();
    if (!hierarchical) {
        for (const std::size_t i : order) {
            const Symbol& symbol = symbols[i];
            Json info = Json::object()
                            .set("name", symbol.name)
                            .set("kind", symbolKind(symbol.kind))
                            .set("location", location(uri, symbol.range));
            if (const Symbol* owner = isMember(symbol) ? ownerSymbol(symbol) : nullptr)
                info.set("containerName", owner->name);
            result.push(std::move(info));
        }
        return result;
    }
    const auto documentSymbol = [&](const Symbol& symbol) {
        Json entry = Json::object().set("name", symbol.name);
        const std::string detail = SymbolText::detail(symbol, analysis.program());
        if (!detail.empty())
            entry.set("detail", detail);
        return entry.set("kind", symbolKind(symbol.kind))
            .set("range", lspRange(symbol.range))
            .set("selectionRange", lspRange(symbol.nameRange));
    };
    for (const std::size_t i : order) {
        const Symbol& symbol = symbols[i];
        // Members are added under their class below. One whose class has no symbol would have no
        // parent entry, so it stays at the top level instead of being lost.
        if (isMember(symbol) && ownerSymbol(symbol))
            continue;
        Json entry = documentSymbol(symbol);
        if (symbol.kind == Symbol::Kind::Class) {
            Json children = Json::array();
            // Going through `order` again keeps the children in source order. The valueClass of a
            // class symbol is matched with the owner of its members; a class without members gets
            // an empty array.
            for (const std::size_t j : order) {
                if (isMember(symbols[j]) && symbols[j].owner == symbol.valueClass)
                    children.push(documentSymbol(symbols[j]));
            }
            entry.set("children", std::move(children));
        }
        result.push(std::move(entry));
    }
    return result;
}

} // namespace tarvik
