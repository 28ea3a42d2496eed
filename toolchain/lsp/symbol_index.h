#pragma once

#include "lang/expr.h"
#include "lang/program.h"
#include "lsp/source_range.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvik {

// A name the program declares.
struct Symbol {
    enum class Kind : std::uint8_t { Variable, Constant, Parameter, Function, Class, Field, Method, Constructor };

    Kind kind = Kind::Variable;
    std::string name;
    SourceRange nameRange;
    SourceRange range;     // the whole declaration: functions and classes up to their अन्त्य
    std::string type;      // the declared type as written; empty when none
    int function = -1;     // functions, methods, constructors: their FunctionDecl
    int owner = -1;        // members: their class; parameters and locals: their function
    int valueClass = -1;   // the class of the value, when the declaration or first value tells
    bool isPrivate = false;
};

// The declarations of a resolved program, for completion, hover, definition
// and the outline, and what can be told statically about values: the class
// of an object where the program says it (यो, a declared type, a नयाँ value).
class SymbolIndex {
public:
    // The class of an object expression is not known / not an object.
    static constexpr int kUnknownClass = -1;
    static constexpr int kNoClass = -2;

    explicit SymbolIndex(const Program& program);

    const std::vector<Symbol>& symbols() const { return symbols_; }
    // The symbol of a class, a function (not a field set-up), a variable or
    // parameter that an expression names, or -1.
    int classSymbol(int classIndex) const;
    int functionSymbol(int functionIndex) const;
    int variableSymbol(const Expr& expr, int function) const;
    // The class with this name, or -1.
    int classNamed(const std::string& name) const;
    // The class of the object an expression in `function` (-1 at the top
    // level) gives: a class index, kUnknownClass or kNoClass.
    int classOf(const Expr& expr, int function) const;
    // The member of a class (or of its parents) with this name, or -1.
    int memberOf(int classIndex, const std::string& name) const;
    // The members of this name in every class.
    std::vector<int> membersNamed(const std::string& name) const;

    // The function (not a class's field set-up) whose text holds `pos`, or -1.
    int enclosingFunction(SourcePos pos) const;
    // What completion may offer at `pos`: locals declared before it and the
    // parameters of the enclosing function, then globals, functions and
    // classes; a name hides a later one of the same name.
    std::vector<int> visibleAt(SourcePos pos) const;
    // The members of a class, its parents' included (a redefined method
    // once); empty for an unknown class.
    std::vector<int> membersOf(int classIndex) const;
    // The members of every class, each name once.
    std::vector<int> allMembers() const;
    // The class of the value a dotted chain of names before `pos` gives,
    // ("यो", "खाता" for `यो.खाता.`): a class index, kUnknownClass or kNoClass.
    int classOfChain(const std::vector<std::string>& chain, SourcePos pos) const;
    // The symbol of a variable or parameter named so that is visible at `pos`, or -1.
    int variableAt(const std::string& name, SourcePos pos) const;

private:
    void addClasses();
    void addFunctions();
    void addGlobals(const std::vector<StmtPtr>& block);
    void addLocals(int function, const std::vector<StmtPtr>& block);
    void addFields();
    void addAssignedFields(int classIndex, int function);
    int addField(int classIndex, const Expr& target);
    int addSymbol(Symbol symbol);
    int addVariable(const Stmt& stmt, const Expr& target, int owner, int function);
    int classOfType(const std::string& type) const;

    const Program& program_;
    std::vector<Symbol> symbols_;
    std::unordered_map<std::string, int> classByName_;
    std::vector<int> classSymbols_;               // by class index
    std::vector<std::vector<int>> classMembers_;  // by class index: own members
    std::vector<int> functionSymbols_;            // by function index, -1 for none
    std::vector<SourceRange> functionRanges_;     // by function index
    std::vector<std::vector<int>> localSymbols_;  // by function index, then slot
    std::vector<int> globalSymbols_;              // by global slot
    std::vector<bool> isFieldSetup_;              // by function index
};

} // namespace tarvik
