#pragma once

#include "lang/builtins.h"
#include "lang/program.h"
#include "lang/run_options.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace tarvik {

class DebugHook;
class InstanceObject;

// Runs a resolved Program by walking its tree. Locals live in slots of a
// value stack, globals in a flat array; errors are thrown as RuntimeError.
class Interpreter {
public:
    Interpreter(const Program& program, const RunOptions& options, std::istream& in, std::ostream& out);
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    ~Interpreter();

    void run();

    // Lets a debugger follow the run; set before run().
    void setDebugHook(DebugHook* hook);
    // For a debugger stopped inside the program: evaluates an expression
    // with a frame's locals. The program's frames stay as they were, even
    // when the expression fails.
    Value evaluate(const Expr& expr, Value* locals);
    const std::vector<Value>& globals() const { return globals_; }

private:
    enum class Flow { Next, Return };

    Flow execBlock(const std::vector<StmtPtr>& block, Value* locals);
    Flow execStmt(const Stmt& stmt, Value* locals);
    Flow execIf(const Stmt& stmt, Value* locals);
    Flow execForEach(const Stmt& stmt, Value* locals);
    void assign(const Expr& target, Value value, Value* locals);
    void assignIndex(const Expr& target, Value value, Value* locals);
    void countStep(const Stmt& stmt);
    void stepLimitOrHook(const Stmt& stmt);

    Value eval(const Expr& expr, Value* locals);
    Value evalLeaf(const Expr& expr, Value* locals);
    Value evalList(const Expr& expr, Value* locals);
    Value evalMap(const Expr& expr, Value* locals);
    Value evalIndex(const Expr& expr, Value* locals);
    Value evalField(const Expr& expr, Value* locals);
    Value evalNegate(const Expr& expr, Value* locals);
    Value evalBinary(const Expr& expr, Value* locals);
    Value evalCall(const Expr& expr, Value* locals);
    Value evalMethodCall(const Expr& expr, Value* locals);
    Value evalNew(const Expr& expr, Value* locals);

    Value callFunction(const FunctionDecl& function, const Expr& call, std::size_t firstArg,
                       Value* locals, const Value* self);
    Value callBuiltin(int id, const Expr& call, std::size_t firstArg, Value* locals);
    Value* pushFrame(const FunctionDecl& function, SourcePos pos);
    Value runFrame(const FunctionDecl& function, Value* frame);
    void setUpFields(const ClassDecl& decl, const Value& object, SourcePos pos);
    bool fits(const TypeCheck& type, const Value& value) const;
    void checkFieldType(const InstanceObject& instance, const Expr& field, const Value& value) const;
    static void checkAccess(const Expr& object, const InstanceObject& instance, int symbol,
                            const std::string& name, SourcePos pos);
    void checkParams(const FunctionDecl& function, const Value* params, const Expr& call,
                     std::size_t firstArg) const;

    const Program& program_;
    RunOptions options_;
    Builtins builtins_;
    std::vector<Value> globals_;
    std::unique_ptr<Value[]> stack_;
    std::size_t stackTop_ = 0;
    std::uintptr_t nativeStackBase_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t maxSteps_ = 0; // 0 with a debug hook, so that every step reaches it
    DebugHook* debugHook_ = nullptr;
    SourcePos lastPos_; // of the statement that ran last, for out-of-memory errors
    Value returnValue_;
};

} // namespace tarvik
