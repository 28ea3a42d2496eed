#pragma once

#include <QList>
#include <QString>

#include <optional>

// Pure line arithmetic behind the editor's editing commands. Offsets are
// UTF-16 code units; lines are separated by the line feed alone.
namespace text_edits {

// The text after toggling line comments over the lines touched by the
// selection, and the range of the rewritten block (it becomes the selection).
struct LineCommentToggle
{
    QString text;
    int blockStart = 0;
    int blockEnd = 0;
};

// Comments every non-blank line of the block with "# " in front of its
// indentation, or, when every non-blank line already starts with "#" after its
// indentation, removes the indentation, the "#" and at most one whitespace
// character behind it. nullopt for an empty text or an invalid selection.
std::optional<LineCommentToggle> toggleLineComment(const QString &text, int selectionStart, int selectionEnd);

// The number of pieces when the text is split at every line feed (1 for "").
int lineCount(const QString &text);

// The offset where the 1-based line begins (the line must exist).
int lineStartOffset(const QString &text, int line);

// The offset in text of a 1-based line and column, each clamped to what exists.
int offsetOf(const QString &text, int line, int column);

// A line number typed by the user: digits, ASCII or Devanagari (० to ९, the
// two may be mixed, as in the language's numbers), with an optional sign and
// surrounding whitespace. nullopt for anything else.
std::optional<int> parseLineNumber(const QString &input);

} // namespace text_edits

// Soft-tab indentation (Tab and Shift+Tab in the code editor). The unit is
// four spaces; tabs are never inserted.
namespace text_edits {

// Replace [start, start + removed) with inserted.
struct TextEdit
{
    int start = 0;
    int removed = 0;
    QString inserted;
    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

// The edits in text order, and the selection afterwards.
struct IndentResult
{
    QList<TextEdit> edits;
    int base = 0;
    int extent = 0;
};

// Tab: spaces up to the next multiple of four at a collapsed caret; four
// spaces in front of every line of a selection. nullopt for an invalid selection.
std::optional<IndentResult> indentEdit(const QString &text, int selectionStart, int selectionEnd);

// Shift+Tab: removes up to four leading spaces or tabs from the caret's line
// (never past the caret) or from every line of a selection. nullopt when
// nothing is to happen at all.
std::optional<IndentResult> dedentEdit(const QString &text, int selectionStart, int selectionEnd);

// The text with non-overlapping edits applied.
QString applyTextEdits(QString text, const QList<TextEdit> &edits);

} // namespace text_edits
