/*
 * Builds the completion list for a caret position in two steps. locateCaret finds the word to
 * replace and the number of tokens before it, or reports that the caret is in a text or comment,
 * which gives an empty list. The kind of the token before that word then decides which add
 * function fills the ItemList. ItemList keeps the first item for a label, so the order in which
 * names are added decides which one wins.
 */
#include "lsp/completion.h"

#include "lang/builtins.h"
#include "lang/lexer.h"
#include "lsp/builtin_docs.h"
#include "lsp/document_analysis.h"
#include "lsp/lsp_json.h"
#include "lsp/symbol_text.h"

#include <algorithm>
#include <unordered_set>

namespace tarvik {

namespace {

// LSP CompletionItemKind values.
enum ItemKind {
    kMethodItem = 2,
    kFunctionItem = 3,
    kFieldItem = 5,
    kVariableItem = 6,
    kClassItem = 7,
    kKeywordItem = 14,
    kConstantItem = 21,
};

// Sort groups: what the caret most likely wants first.
constexpr char kLocalGroup = '0';
constexpr char kProgramGroup = '1';
constexpr char kBuiltinGroup = '2';
constexpr char kTypeGroup = '3';
constexpr char kKeywordGroup = '4';

int itemKind(Symbol::Kind kind)
{
    switch (kind) {
    case Symbol::Kind::Variable:
    case Symbol::Kind::Parameter: return kVariableItem;
    case Symbol::Kind::Constant: return kConstantItem;
    case Symbol::Kind::Function: return kFunctionItem;
    case Symbol::Kind::Class: return kClassItem;
    case Symbol::Kind::Field: return kFieldItem;
    case Symbol::Kind::Method:
    case Symbol::Kind::Constructor: return kMethodItem;
    }
    return kVariableItem;
}

// Depends on the order of TokenKind: the enumerators from Function to Not are taken as words.
// Keywords count because a half-typed name may happen to spell one.
bool isWordToken(TokenKind kind)
{
    return kind == TokenKind::Name || kind == TokenKind::TypeName
        || (kind >= TokenKind::Function && kind <= TokenKind::Not);
}

// Whether the caret at byte `end` is inside a comment that starts in the
// gap [begin, end) between two tokens.
bool inComment(std::string_view text, std::size_t begin, std::size_t end)
{
    // The gap holds no tokens, so a '#' here opens a comment and cannot belong to a text.
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] != '#')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*#", i + 2);
            // The caret between '*' and '#' is still inside. The search starts after the opening
            // pair, so "#*#" does not close itself.
            if (close == std::string_view::npos || close + 2 > end)
                return true;
            i = close + 1;
        } else {
            const std::size_t lineEnd = text.find('\n', i);
            // A caret right before the line break still belongs to the comment.
            if (lineEnd == std::string_view::npos || lineEnd >= end)
                return true;
            i = lineEnd;
        }
    }
    return false;
}

// Whether a text token's spelling ends with its closing quote.
bool textIsClosed(std::string_view spelling)
{
    // A lone quote is the opening one and cannot close itself.
    if (spelling.size() < 2)
        return false;
    const char quote = spelling.front();
    for (std::size_t i = 1; i < spelling.size(); ++i) {
        // Skips the escaped character, so the quote in `"a\"` is passed over and the text counts
        // as open.
        if (spelling[i] == '\\')
            ++i;
        else if (spelling[i] == quote)
            return i + 1 == spelling.size();
    }
    return false;
}

// The reserved words in a stable order, so that lists come out the same everywhere.
const std::vector<std::pair<std::string, TokenKind>>& reservedWords()
{
    static const auto words = [] {
        std::vector<std::pair<std::string, TokenKind>> sorted;
        for (const auto& [word, kind] : Lexer::reservedWords())
            sorted.emplace_back(word, kind);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return words;
}

// Gathers completion items, one for each label. With `withEdits` every item carries its own
// replacement range; otherwise the caller has to state the range for the whole list.
class ItemList {
public:
    ItemList(const DocumentAnalysis& analysis, SourceRange replaced, bool withEdits)
        : analysis_(analysis), replaced_(replaced), withEdits_(withEdits)
    {
    }

    void add(const std::string& label, int kind, char group, const std::string& detail,
             std::string_view documentation = {})
    {
        // The first item with a label wins. A parameter named like a built-in is added earlier, so
        // it hides the built-in.
        if (!labels_.insert(label).second)
            return;
        Json item = Json::object();
        item.set("label", label).set("kind", kind);
        if (!detail.empty())
            item.set("detail", detail);
        if (!documentation.empty())
            item.set("documentation", documentation);
        // The group digit comes before the label, so all of group '0' sorts ahead of group '1',
        // and labels decide only within a group.
        item.set("sortText", std::string(1, group) + label);
        if (withEdits_)
            item.set("textEdit", Json::object().set("range", lspRange(replaced_)).set("newText", label));
        items_.push(std::move(item));
    }

    void addSymbol(int id, char group)
    {
        // A symbol's id is its index in the symbol list.
        const Symbol& symbol = analysis_.symbols().symbols()[static_cast<std::size_t>(id)];
        add(symbol.name, itemKind(symbol.kind), group, SymbolText::detail(symbol, analysis_.program()));
    }

    // Moves the items out, so this is the last call on the list.
    Json take() { return std::move(items_); }

private:
    const DocumentAnalysis& analysis_;
    SourceRange replaced_;
    bool withEdits_;
    std::unordered_set<std::string> labels_;
    Json items_ = Json::array();
};

void addClasses(ItemList& list, const SymbolIndex& index)
{
    for (std::size_t i = 0; i < index.symbols().size(); ++i) {
        if (index.symbols()[i].kind == Symbol::Kind::Class)
            list.addSymbol(static_cast<int>(i), kProgramGroup);
    }
}

void addTypes(ItemList& list, const SymbolIndex& index)
{
    addClasses(list, index);
    for (const auto& [word, kind] : reservedWords()) {
        if (kind == TokenKind::TypeName)
            list.add(word, kClassItem, kTypeGroup, "मूल प्रकार");
    }
}

// Adds the names visible at the caret first, so that they win over built-ins with the same label.
void addEverything(ItemList& list, const SymbolIndex& index, SourcePos pos)
{
    for (const int id : index.visibleAt(pos)) {
        const Symbol& symbol = index.symbols()[static_cast<std::size_t>(id)];
        // Parameters are local wherever they occur; variables and constants only when they have an
        // owner, that is, when `owner` is not negative.
        const bool local = symbol.kind == Symbol::Kind::Parameter
            || ((symbol.kind == Symbol::Kind::Variable || symbol.kind == Symbol::Kind::Constant) && symbol.owner >= 0);
        list.addSymbol(id, local ? kLocalGroup : kProgramGroup);
    }
    for (const std::string_view name : Builtins::names()) {
        const BuiltinDoc* doc = BuiltinDocs::find(name);
        // A built-in without a documentation entry is still offered, just with no detail or
        // description.
        list.add(std::string(name), kFunctionItem, kBuiltinGroup,
                 doc ? "(" + std::string(doc->params) + ")" : std::string(), doc ? doc->description : "");
    }
    addTypes(list, index);
    for (const auto& [word, kind] : reservedWords()) {
        // Type names were already added by addTypes with their own kind and group, and the import
        // word is left out on purpose of this filter.
        if (kind != TokenKind::TypeName && kind != TokenKind::Import)
            list.add(word, kKeywordItem, kKeywordGroup, {});
    }
}

// The names of a dotted chain that ends with the token before `dot`:
// {"यो", "खाता"} for `यो.खाता.`; empty when it does not end with a name.
std::vector<std::string> chainBefore(const std::vector<Token>& tokens, std::size_t dot)
{
    std::vector<std::string> chain;
    // `at` stands one past the name to read. For `यो.खाता.` the tokens are यो, dot, खाता, dot, and
    // `dot` is 3: the loop reads token 2, finds a dot at 1, moves to 1, reads token 0 and stops.
    // The names come out last first, hence the reverse.
    for (std::size_t at = dot; at > 0;) {
        const Token& token = tokens[at - 1];
        // A call or an index before a dot, as in `a().b.`, drops the whole chain, including names
        // already gathered.
        if (token.kind != TokenKind::Name && token.kind != TokenKind::This)
            return {};
        chain.push_back(token.text);
        if (at < 2 || tokens[at - 2].kind != TokenKind::Dot)
            break;
        at -= 2;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void addMembers(ItemList& list, const SymbolIndex& index, const std::vector<std::string>& chain, SourcePos pos)
{
    const int classIndex = index.classOfChain(chain, pos);
    // kNoClass ends with nothing to offer. Any other negative result falls through to the loop
    // below, which then offers the members of all classes.
    if (classIndex == SymbolIndex::kNoClass)
        return;
    // Private members are reachable through यो alone.
    const bool throughThis = chain.size() == 1 && chain.front() == "यो";
    for (const int id : classIndex >= 0 ? index.membersOf(classIndex) : index.allMembers()) {
        if (throughThis || !index.symbols()[static_cast<std::size_t>(id)].isPrivate)
            list.addSymbol(id, kLocalGroup);
    }
}

// Where the caret stands: the word it ends (to be replaced) and the number
// of tokens before that word. False inside a text or a comment.
bool locateCaret(const DocumentAnalysis& analysis, SourcePos pos, SourceRange& replaced, std::size_t& before)
{
    const TextDocument& document = analysis.document();
    const std::string& text = document.text();
    const std::vector<Token>& tokens = analysis.tokens();
    // Counts the tokens that start before the caret, so the last of them is the one the caret is
    // in, touches or follows. A word that starts right at the caret is not among them and is not
    // replaced.
    before = analysis.firstTokenFrom(pos);
    replaced = {pos, pos};
    std::size_t gapStart = 0;
    if (before > 0) {
        const Token& last = tokens[before - 1];
        const std::size_t lastStart = document.offsetAt(last.pos);
        const std::size_t lastEnd = document.offsetAt(last.end);
        // The caret is in a text when it stands before the token's end, or anywhere after a text
        // whose closing quote is missing, up to the next token. Right after a closing quote it is
        // outside.
        if (last.kind == TokenKind::Text
            && (comesBefore(pos, last.end)
                || !textIsClosed(std::string_view(text).substr(lastStart, lastEnd - lastStart))))
            return false;
        // True for a caret within the word or at its end. Only the part before the caret is
        // replaced: with the caret after "ab" in "abc", the range covers "ab" and "c" stays.
        if (isWordToken(last.kind) && !comesBefore(last.end, pos)) {
            replaced.start = last.pos;
            --before;
            return true;
        }
        gapStart = lastEnd;
    }
    // Only the stretch since the previous token, or since the start of the text, can hold a
    // comment around the caret. Both ends are clamped so that the scan stays inside the text.
    return !inComment(text, std::min(gapStart, text.size()), std::min(document.offsetAt(pos), text.size()));
}

} // namespace

Json Completion::list(const DocumentAnalysis& analysis, SourcePos pos, bool editRangeDefault)
{
    Json list = Json::object().set("isIncomplete", false);
    SourceRange replaced;
    std::size_t before = 0;
    if (!locateCaret(analysis, pos, replaced, before)) {
        list.set("items", Json::array());
        return list;
    }
    const SymbolIndex& index = analysis.symbols();
    const std::vector<Token>& tokens = analysis.tokens();
    ItemList items(analysis, replaced, !editRangeDefault);
    // With no token before the word, the caret is treated as at the start of a line, which leads
    // to the full list.
    const TokenKind context = before > 0 ? tokens[before - 1].kind : TokenKind::Newline;
    // `before - 1` is the index of the dot itself, which chainBefore expects.
    if (context == TokenKind::Dot)
        addMembers(items, index, chainBefore(tokens, before - 1), pos);
    else if (context == TokenKind::New)
        addClasses(items, index);
    else if (context == TokenKind::Arrow)
        addTypes(items, index);
    else
        addEverything(items, index, pos);
    if (editRangeDefault)
        list.set("itemDefaults", Json::object().set("editRange", lspRange(replaced)));
    list.set("items", items.take());
    return list;
}

} // namespace tarvik
