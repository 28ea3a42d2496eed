#pragma once

#include "lang/diagnostics.h"
#include "lang/program.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvik {

// Binds every name of a parsed program to where its value lives (a frame
// slot, a global slot, a function, a class or a built-in), so the interpreter
// never looks names up by text. Also reports the errors that need more than
// one line to see: duplicate definitions, unknown classes, misplaced
// फर्काऊ or यो, changing a स्थिर.
class Resolver {
public:
    Resolver(Program& program, Diagnostics& diagnostics);

    void resolve();
    // Binds the names of an expression written while the resolved program
    // is stopped in `function` (null: at the top level), e.g. a watch. Use
    // a Resolver of its own for each such expression.
    void resolveExpression(Expr& expr, const FunctionDecl* function);

private:
    struct FunctionScope {
        const FunctionDecl* function = nullptr;
        std::unordered_map<std::string, int> locals;
        std::unordered_set<std::string> constants;
        std::unordered_map<std::string, TypeCheck> types;
        int slotCount = 0;
    };

    void declareFunctionsAndClasses();
    void declareGlobals(const std::vector<StmtPtr>& block);
    void declareGlobal(const Expr& name, bool constant);
    void linkClasses();
    int parentOf(int classIndex) const;
    void linkClass(int classIndex, std::vector<int>& state);
    void resolveFunction(FunctionDecl& function);

    TypeCheck resolveType(const std::string& name, SourcePos pos);
    TypeCheck typeOfVariable(const Expr& target) const;

    void resolveBlock(std::vector<StmtPtr>& block);
    void resolveStmt(Stmt& stmt);
    void resolveBinding(Expr& target, bool declares, bool constant);
    void bindName(Expr& name, bool declares, bool constant);
    void resolveExpr(Expr& expr);
    void resolveName(Expr& expr);
    void resolveCall(Expr& call);

    Program& program_;
    Diagnostics& diagnostics_;
    std::unordered_map<std::string, int> functions_;
    std::unordered_map<std::string, int> classes_;
    std::unordered_map<std::string, int> globals_;
    std::unordered_set<std::string> globalConstants_;
    std::unordered_map<std::string, TypeCheck> globalTypes_;
    FunctionScope* scope_ = nullptr; // null at the top level
};

} // namespace tarvik
