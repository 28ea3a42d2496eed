#pragma once

namespace tarvik {

// A place in a source file: 1-based line, and 1-based column counted in
// UTF-16 code units (the unit the IDE's editor uses).
struct SourcePos {
    int line = 1;
    int column = 1;
};

} // namespace tarvik
