#pragma once

#include "lang/class_decl.h"
#include "lang/function_decl.h"
#include "lang/stmt.h"
#include "lang/symbol_table.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvik {

// A parsed file: its top-level statements, functions and classes.
struct Program {
    std::vector<StmtPtr> main;
    std::vector<std::unique_ptr<FunctionDecl>> functions;
    std::vector<std::unique_ptr<ClassDecl>> classes;
    std::vector<std::string> globalNames; // by global slot
    SymbolTable symbols;
};

} // namespace tarvik
