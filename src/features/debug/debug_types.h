#pragma once

#include <QList>
#include <QString>

// Where a debug session is: none, launching, the program running (or waiting
// for input), or stopped between two statements.
enum class DebugState { idle, starting, running, stopped };

// One call on the stack, innermost first. Ids hold while the program stays
// stopped; the top level has id 1.
struct DebugFrame
{
    int id = 0;
    QString name;
    QString path;
    int line = 0;
    int column = 0;
    friend bool operator==(const DebugFrame &, const DebugFrame &) = default;
};

// A scope, a variable, an item of a list or map, a field, or the result of an
// expression. reference > 0: it has children, fetched with that number while
// the program stays stopped.
struct DebugVariable
{
    QString name;
    QString value;
    QString type;
    int reference = 0;
    // The expression could not be evaluated; value holds the message.
    bool failed = false;
    friend bool operator==(const DebugVariable &, const DebugVariable &) = default;
};

// The adapter's answer for one asked-for breakpoint: where it landed, or why
// it could not be placed.
struct PlacedBreakpoint
{
    int requestedLine = 0;
    int line = 0;
    bool verified = false;
    QString message;
    friend bool operator==(const PlacedBreakpoint &, const PlacedBreakpoint &) = default;
};
