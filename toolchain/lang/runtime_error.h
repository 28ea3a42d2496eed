#pragma once

#include "lang/source_pos.h"

#include <stdexcept>
#include <string>

namespace tarvik {

// An error that stops a running program; reported as FILE:LINE:COLUMN.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(SourcePos where, const std::string& message)
        : std::runtime_error(message), pos(where)
    {
    }

    SourcePos pos;
};

} // namespace tarvik
