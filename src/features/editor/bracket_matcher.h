#pragma once

#include <optional>

class QTextDocument;

// The offsets of a bracket and its partner in a document.
struct BracketPair
{
    int open = -1;
    int close = -1;
    friend bool operator==(BracketPair, BracketPair) = default;
};

// Finds the partner of the bracket next to the caret in a Tarvik source
// document. Only bracket tokens count, so brackets inside strings and
// comments are skipped. The scan runs outward from the caret line and gives
// up after about limit code units in each direction, so large files stay
// fast; line start states come from the highlighter's block states where it
// has set them, else from tokenizing the lines above.
namespace bracket_matcher {

// About two thousand lines of code each way: a few milliseconds at worst,
// so the marks can follow every keystroke.
inline constexpr int defaultLimit = 100'000;

// The bracket just before the caret is tried first, then the one just after
// it. Nothing when neither is a bracket with a partner of its kind within the
// limit.
std::optional<BracketPair> matchBracket(const QTextDocument &document, int caret, int limit = defaultLimit);

} // namespace bracket_matcher
