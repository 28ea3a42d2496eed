#pragma once

namespace tarvik {

// How the client counts lines and columns (the initialize request's
// linesStartAt1 and columnsStartAt1); the toolchain counts both from 1.
struct ClientFormat {
    bool linesStartAt1 = true;
    bool columnsStartAt1 = true;

    int lineToClient(int line) const { return linesStartAt1 ? line : line - 1; }
    int columnToClient(int column) const { return columnsStartAt1 ? column : column - 1; }
    int lineFromClient(int line) const { return linesStartAt1 ? line : line + 1; }
};

} // namespace tarvik
