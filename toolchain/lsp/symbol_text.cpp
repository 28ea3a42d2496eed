/*
 * Writes symbols as short Nepali text. The detail is a signature, a parent or a type; the
 * description puts a kind word and, for members, the class name in front, reusing the detail for
 * whatever can be called. Nothing is stored between calls. Function and owner indexes lead back
 * into the program, so it must be the one the symbols were built from.
 */
#include "lsp/symbol_text.h"

namespace tarvik {

namespace {

std::string parameterList(const FunctionDecl& function)
{
    std::string text = "(";
    for (std::size_t i = 0; i < function.params.size(); ++i) {
        if (i > 0)
            text += ", ";
        const auto& param = function.params[i];
        // An untyped parameter shows its name alone. With no parameters and no return type the
        // whole text is "()".
        text += param.type.empty() ? param.name : param.type + " " + param.name;
    }
    text += ")";
    if (!function.returnType.empty())
        text += " -> " + function.returnType;
    return text;
}

const char* kindWord(const Symbol& symbol)
{
    switch (symbol.kind) {
    // Only a variable's word depends on its owner; a constant reads the same in a function and at
    // the top level.
    case Symbol::Kind::Variable: return symbol.owner >= 0 ? "स्थानीय चल" : "चल";
    case Symbol::Kind::Constant: return "स्थिर";
    case Symbol::Kind::Parameter: return "प्यारामिटर";
    case Symbol::Kind::Function:
    case Symbol::Kind::Method: return "कार्य";
    case Symbol::Kind::Class: return "प्रकार";
    case Symbol::Kind::Field: return symbol.isPrivate ? "निजी फिल्ड" : "फिल्ड";
    case Symbol::Kind::Constructor: return "निर्माण";
    }
    return "";
}

std::string className(const Symbol& member, const Program& program)
{
    // A missing or out-of-range owner gives an empty name.
    if (member.owner < 0 || static_cast<std::size_t>(member.owner) >= program.classes.size())
        return {};
    return program.classes[static_cast<std::size_t>(member.owner)]->name;
}

} // namespace

std::string SymbolText::detail(const Symbol& symbol, const Program& program)
{
    switch (symbol.kind) {
    case Symbol::Kind::Function:
    case Symbol::Kind::Method:
    case Symbol::Kind::Constructor:
        // Needs a symbol whose function index is set, as it is for these three kinds.
        return parameterList(*program.functions[static_cast<std::size_t>(symbol.function)]);
    case Symbol::Kind::Class: return symbol.type.empty() ? std::string() : ": " + symbol.type;
    default: return symbol.type;
    }
}

std::string SymbolText::describe(const Symbol& symbol, const Program& program)
{
    std::string text = std::string("(") + kindWord(symbol) + ") ";
    switch (symbol.kind) {
    case Symbol::Kind::Function: return text + symbol.name + detail(symbol, program);
    case Symbol::Kind::Method:
        // kindWord does not mark private methods, so the whole prefix is swapped here.
        return (symbol.isPrivate ? "(निजी कार्य) " : text) + className(symbol, program) + "." + symbol.name
            + detail(symbol, program);
    // The class name stands in for the constructor's own name.
    case Symbol::Kind::Constructor: return text + className(symbol, program) + detail(symbol, program);
    case Symbol::Kind::Class:
        return text + symbol.name + (symbol.type.empty() ? std::string() : " : " + symbol.type);
    // Fields and variables leave the switch to get their type appended below; the other kinds
    // return complete text.
    case Symbol::Kind::Field: text += className(symbol, program) + "." + symbol.name; break;
    default: text += symbol.name; break;
    }
    return symbol.type.empty() ? text : text + ": " + symbol.type;
}

std::string SymbolText::describe(const BuiltinDoc& doc)
{
    return "(भित्री कार्य) " + std::string(doc.name) + "(" + std::string(doc.params) + ")";
}

} // namespace tarvik
