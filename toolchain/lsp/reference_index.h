#pragma once

#include "lang/expr.h"
#include "lang/stmt.h"
#include "lsp/builtin_docs.h"
#include "lsp/source_range.h"

#include <string>
#include <vector>

namespace tarvik {

class DocumentAnalysis;
class SymbolIndex;

// Where the program uses (or declares) a name, and what it stands for.
struct Reference {
    SourceRange range;
    int symbol = -1;                     // into SymbolIndex::symbols()
    const BuiltinDoc* builtin = nullptr; // set instead for a built-in function
};

// Every use of a name in a resolved program, for hover and definition. A
// member is matched through the class of its object where the program tells
// it; otherwise to the members of that name in every class.
class ReferenceIndex {
public:
    explicit ReferenceIndex(const DocumentAnalysis& analysis);

    // The uses of a name at `pos` (or ending there), in source order: more
    // than one for a member of several classes, none where there is no name.
    std::vector<const Reference*> referencesAt(SourcePos pos) const;

private:
    void addTypeReference(const std::string& type, SourcePos pos);
    void walkBlock(const std::vector<StmtPtr>& block, int function);
    void walkExpr(const Expr& expr, int function);
    void addMemberReferences(const Expr& object, const std::string& name, SourcePos pos, int function);
    void addReference(SourceRange range, int symbol);

    const DocumentAnalysis& analysis_;
    const SymbolIndex& symbols_;
    std::vector<Reference> references_; // sorted by position
};

} // namespace tarvik
