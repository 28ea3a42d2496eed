#pragma once

#include "features/debug/debug_types.h"
#include "features/editor/syntax_highlighter.h"

#include <QStringList>
#include <QStringView>

// The grey note after a line that has just run: the values of the names it
// uses, as "क = 5, ख = 7".
namespace inline_values {

// The longest value shown in a note, in characters; longer ones end in "…".
inline constexpr int maxValueLength = 40;

// The variable names a line uses, once each, in order of first use: words
// that are no keyword, type or built-in, are not called, and are no field
// after a dot. entry is the state the line starts in (inside a block comment
// or a string running over from the line above).
QStringList namesOnLine(QStringView line, ScanState entry = ScanState::normal);

// The note for the evaluated names: failed evaluations and functions left
// out; empty when nothing is left.
QString noteText(const QList<DebugVariable> &values);

} // namespace inline_values
