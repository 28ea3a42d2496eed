#pragma once

#include "lang/source_pos.h"
#include "lang/type_check.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvik {

struct ClassDecl {
    std::string name;
    SourcePos pos;
    SourcePos start;  // of its प्रकार
    SourcePos end;    // just past its अन्त्य, or the file's end when that is missing
    std::string parentName; // empty without a parent
    SourcePos parentPos;
    int parent = -1;
    std::vector<int> methods;    // own methods, as function indices
    int ownConstructor = -1;     // function index of its own निर्माण
    int fieldSetup = -1;         // function that gives the declared fields their first values
    std::vector<std::string> privateNames; // members marked निजी
    struct TypedField {
        std::string name;
        std::string type;
        SourcePos pos;
    };
    std::vector<TypedField> typedFields;
    // Filled by the resolver, inherited entries included:
    int constructor = -1;
    std::unordered_map<int, int> methodTable; // symbol -> function index
    std::unordered_set<int> privateSymbols;   // members usable only through यो
    std::unordered_map<int, TypeCheck> fieldTypes; // symbol -> declared type
};

} // namespace tarvik
