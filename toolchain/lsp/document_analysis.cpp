/*
 * Runs the lexer, parser and resolver over one document in the constructor and keeps their results
 * for later queries. The symbol and reference indexes are built on first request and then reused.
 * Position lookups search the tokens by where they start, and errorRange builds on them to turn an
 * error's position into a range.
 */
#include "lsp/document_analysis.h"

#include "lang/lexer.h"
#include "lang/parser.h"
#include "lang/resolver.h"
#include "lang/utf8.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

DocumentAnalysis::DocumentAnalysis(const TextDocument& document) : document_(document)
{
    Diagnostics diagnostics;
    std::string_view source = document_.text();
    // The lexer skips a byte-order mark without counting it; the editor
    // counts it as a character, so it is handed over as a space instead.
    std::string withoutMark;
    // The mark's three bytes become one space, which keeps the columns in step with the editor.
    // `withoutMark` is declared outside this block because `source` goes on pointing into it.
    if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        withoutMark = " " + std::string(source.substr(kByteOrderMark.size()));
        source = withoutMark;
    }
    Parser parser(Lexer(source, diagnostics).tokenize(), diagnostics);
    program_ = parser.parse();
    // The tokens are taken back only after parse() is done with them.
    tokens_ = parser.takeTokens();
    Resolver(program_, diagnostics).resolve();
    diagnostics_ = diagnostics.entries();
    // Stable, so errors at the same position keep the order in which they were reported.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                     [](const Diagnostics::Entry& a, const Diagnostics::Entry& b) {
                         return comesBefore(a.pos, b.pos);
                     });
}

const SymbolIndex& DocumentAnalysis::symbols() const
{
    if (!symbols_)
        symbols_ = std::make_unique<SymbolIndex>(program_);
    return *symbols_;
}

const ReferenceIndex& DocumentAnalysis::references() const
{
    if (!references_)
        references_ = std::make_unique<ReferenceIndex>(*this);
    return *references_;
}

std::size_t DocumentAnalysis::firstTokenFrom(SourcePos pos) const
{
    // Relies on the tokens being in order of their start. Past the last token the result is
    // tokens_.size(), which callers must check before indexing.
    const auto found = std::lower_bound(tokens_.begin(), tokens_.end(), pos,
                                        [](const Token& token, SourcePos at) {
                                            return comesBefore(token.pos, at);
                                        });
    return static_cast<std::size_t>(found - tokens_.begin());
}

const Token* DocumentAnalysis::tokenAt(SourcePos pos) const
{
    const std::size_t index = firstTokenFrom(pos);
    return index < tokens_.size() && samePos(tokens_[index].pos, pos) ? &tokens_[index] : nullptr;
}

SourceRange DocumentAnalysis::errorRange(SourcePos pos) const
{
    const Token* token = tokenAt(pos);
    if (token && token->kind != TokenKind::End && token->kind != TokenKind::Newline) {
        // An error about the class after नयाँ takes in its name.
        if (token->kind == TokenKind::New && token + 1 < tokens_.data() + tokens_.size()
            && token[1].kind == TokenKind::Name)
            return {pos, token[1].end};
        if (token->end.line == pos.line)
            return {pos, token->end};
        // A token that runs over several lines is marked only to the end of its first line; the
        // max keeps the range from ending before it starts.
        return {pos, {pos.line, std::max(pos.column, document_.lineLength(pos.line) + 1)}};
    }
    // A line end, the file's end, or a character the lexer made no token of.
    const std::string& text = document_.text();
    const std::size_t offset = document_.offsetAt(pos);
    if (offset >= text.size())
        return {pos, pos};
    char32_t codePoint = 0;
    // Columns count UTF-16 units, so a code point from 0x10000 up takes two. An invalid byte
    // counts as one.
    const int units = utf8::decode(text, offset, codePoint) != 0 && codePoint >= 0x10000 ? 2 : 1;
    return {pos, {pos.line, pos.column + units}};
}

} // namespace tarvik
