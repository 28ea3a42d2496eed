#pragma once

#include "lang/stmt.h"

#include <string>
#include <vector>

namespace tarvik {

// A function, a method, a constructor (निर्माण) or a class's field set-up.
struct FunctionDecl {
    struct Param {
        std::string name;
        std::string type; // empty when not given
        SourcePos typePos;
        SourcePos pos;
        TypeCheck check;  // set by the resolver
    };

    std::string name;
    SourcePos pos;
    SourcePos start;  // of its first word (कार्य or निर्माण)
    SourcePos end;    // just past its अन्त्य, or the file's end when that is missing
    std::vector<Param> params;
    std::string returnType;
    SourcePos returnTypePos;
    TypeCheck returnCheck;       // set by the resolver
    bool hasTypedParams = false; // set by the resolver
    std::vector<StmtPtr> body;
    int classIndex = -1; // set for methods: slot 0 then holds यो
    int slotCount = 0;   // frame size, set by the resolver
    // The local in each slot ("यो" in a method's slot 0), set by the resolver.
    std::vector<std::string> slotNames;

    bool isMethod() const { return classIndex >= 0; }
    int firstParamSlot() const { return isMethod() ? 1 : 0; }
};

} // namespace tarvik
