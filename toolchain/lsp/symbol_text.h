#pragma once

#include "lang/program.h"
#include "lsp/builtin_docs.h"
#include "lsp/symbol_index.h"

#include <string>

namespace tarvik {

// How symbols read in completion lists, hovers and the outline, in Nepali.
class SymbolText {
public:
    // The parameters and return type of a function ("(पूर्णाङ्क क, ख) -> पूर्णाङ्क"),
    // the parent of a class (": जनावर"), else the declared type.
    static std::string detail(const Symbol& symbol, const Program& program);
    // What the symbol is, on one line: "(चल) गणक: पूर्णाङ्क",
    // "(कार्य) जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क", "(प्रकार) कुकुर : जनावर".
    static std::string describe(const Symbol& symbol, const Program& program);
    // "(भित्री कार्य) लम्बाइ(संग्रह)".
    static std::string describe(const BuiltinDoc& doc);
};

} // namespace tarvik
