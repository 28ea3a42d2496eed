#pragma once

#include "lang/diagnostics.h"
#include "lang/program.h"
#include "lang/token.h"
#include "lsp/reference_index.h"
#include "lsp/source_range.h"
#include "lsp/symbol_index.h"
#include "lsp/text_document.h"

#include <memory>
#include <vector>

namespace tarvik {

// One check of a document's text, exactly as `tarvik build` does it, kept
// for the editor's questions: the errors with their ranges, the tokens, the
// resolved program and (made on first use) its symbols.
class DocumentAnalysis {
public:
    explicit DocumentAnalysis(const TextDocument& document);
    DocumentAnalysis(const DocumentAnalysis&) = delete;
    DocumentAnalysis& operator=(const DocumentAnalysis&) = delete;

    const TextDocument& document() const { return document_; }
    const std::vector<Token>& tokens() const { return tokens_; }
    const Program& program() const { return program_; }
    // The errors in source order, as `tarvik build` prints them.
    const std::vector<Diagnostics::Entry>& diagnostics() const { return diagnostics_; }
    const SymbolIndex& symbols() const;
    const ReferenceIndex& references() const;

    // The range an error at `pos` marks: the token that starts there (up to
    // its line's end; नयाँ with the class name after it), else the one
    // character there.
    SourceRange errorRange(SourcePos pos) const;
    // The index of the first token that starts at or after `pos`.
    std::size_t firstTokenFrom(SourcePos pos) const;
    // The token that starts exactly at `pos`, or null.
    const Token* tokenAt(SourcePos pos) const;

private:
    TextDocument document_;
    std::vector<Token> tokens_;
    Program program_;
    std::vector<Diagnostics::Entry> diagnostics_;
    mutable std::unique_ptr<SymbolIndex> symbols_;
    mutable std::unique_ptr<ReferenceIndex> references_;
};

} // namespace tarvik
