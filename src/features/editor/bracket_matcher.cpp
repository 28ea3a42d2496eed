/*
 * Finds a bracket's partner by going through bracket tokens block by block and counting nesting
 * depth. matchBracket picks the candidate beside the caret, and findPartner walks away from it,
 * asking one BlockScanner for the brackets of each block. The scanner needs the state in which the
 * line above ended, and keeps the states it works out for later blocks. Both candidates draw on
 * the same budget, so the second gets what the first left.
 */
#include "features/editor/bracket_matcher.h"

#include "core/document_text.h"
#include "features/editor/syntax_highlighter.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>

namespace bracket_matcher {

namespace {

bool isOpening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

// Gives a null character for anything but these six, so it also serves as the test for a bracket.
QChar partnerOf(QChar c)
{
    switch (c.unicode()) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return {};
    }
}

// Tokenizes blocks on demand within a budget of code units.
class BlockScanner
{
public:
    explicit BlockScanner(int budget)
        : m_budget(budget)
    {
    }

    bool hasBudget() const { return m_budget > 0; }

    // The document offsets of the bracket characters of a block, in order.
    QList<int> bracketsOf(const QTextBlock &block)
    {
        // Finding the entry state may tokenize other lines into m_tokens; the outer call then
        // refills it with this block's tokens.
        tokenize(block, entryState(block));
        QList<int> brackets;
        const QString text = block.text();
        for (const Token &token : std::as_const(m_tokens)) {
            if (token.tokenClass == TokenClass::bracket && !partnerOf(text[token.start]).isNull())
                brackets.append(block.position() + token.start);
        }
        return brackets;
    }

private:
    // As the highlighter sees the line: carriage returns are stand-ins in the document.
    ScanState tokenize(const QTextBlock &block, ScanState entry)
    {
        // The length includes the block separator, so even an empty line costs one unit and a long
        // run of them still uses up the budget.
        m_budget -= block.length();
        m_tokens.clear();
        QString line = block.text();
        // One character replaces one, so token offsets also fit the block's own text.
        line.replace(document_text::carriageReturnStandIn, u'\r');
        const ScanState exit = TarvikSyntaxHighlighter::highlightLine(line, entry, !block.next().isValid(), m_tokens);
        // Keyed by block number, which holds only while the document stays unchanged; a scanner
        // lives for one matchBracket call.
        m_exits.insert(block.blockNumber(), exit);
        return exit;
    }

    std::optional<ScanState> exitOf(const QTextBlock &block) const
    {
        if (const auto it = m_exits.constFind(block.blockNumber()); it != m_exits.cend())
            return *it;
        return knownScanState(block.userState());
    }

    ScanState entryState(const QTextBlock &block)
    {
        const QTextBlock previous = block.previous();
        if (!previous.isValid())
            return ScanState::normal;
        if (const std::optional<ScanState> exit = exitOf(previous))
            return *exit;
        // Walk up to a line whose start state is known (or the budget's end,
        // taken as a plain start), then tokenize down again.
        QTextBlock start = previous;
        int walked = 0;
        while (start.previous().isValid() && !exitOf(start.previous()) && walked < m_budget) {
            walked += start.length();
            start = start.previous();
        }
        ScanState state = start.previous().isValid() ? exitOf(start.previous()).value_or(ScanState::normal)
                                                      : ScanState::normal;
        // Each exit is stored on the way, so a backward search finds the state for the next line
        // up without walking again.
        for (QTextBlock line = start; line != block; line = line.next())
            state = tokenize(line, state);
        return state;
    }

    int m_budget;
    QHash<int, ScanState> m_exits;
    QList<Token> m_tokens;
};

std::optional<int> findPartner(const QTextDocument &document, int from, BlockScanner &scanner)
{
    const QChar bracket = document.characterAt(from);
    const bool forward = isOpening(bracket);
    int depth = 0;
    QTextBlock block = document.findBlock(from);
    while (block.isValid() && scanner.hasBudget()) {
        const QList<int> brackets = scanner.bracketsOf(block);
        for (qsizetype i = 0; i < brackets.size(); ++i) {
            const int offset = brackets[forward ? i : brackets.size() - 1 - i];
            // Skips the bracket itself and those on its far side, which occur only in the first
            // block.
            if (forward ? offset <= from : offset >= from)
                continue;
            // In "(a[0])" from the first bracket, "[" raises the depth to 1, "]" lowers it to 0,
            // and ")" is the partner. Kinds are not compared while nested.
            if (isOpening(document.characterAt(offset)) == forward) {
                ++depth;
            } else if (depth > 0) {
                --depth;
            } else {
                // The first bracket met at depth zero decides: "(]" has no partner, even if a ")"
                // follows.
                if (document.characterAt(offset) == partnerOf(bracket))
                    return offset;
                return std::nullopt;
            }
        }
        block = forward ? block.next() : block.previous();
    }
    return std::nullopt;
}

} // namespace

std::optional<BracketPair> matchBracket(const QTextDocument &document, int caret, int limit)
{
    const QTextBlock block = document.findBlock(caret);
    if (!block.isValid())
        return std::nullopt;
    // Most carets touch no bracket at all: no need to tokenize for them.
    if (partnerOf(document.characterAt(caret - 1)).isNull() && partnerOf(document.characterAt(caret)).isNull())
        return std::nullopt;
    BlockScanner scanner(limit);
    const QList<int> brackets = scanner.bracketsOf(block);
    for (const int candidate : {caret - 1, caret}) {
        // The check above saw only characters; this one drops brackets that are not bracket
        // tokens, such as those in strings.
        if (!brackets.contains(candidate))
            continue;
        const std::optional<int> partner = findPartner(document, candidate, scanner);
        if (!partner)
            continue;
        // The lower offset goes first whichever side was found: for "()" with the caret at 2,
        // candidate 1 and partner 0 give {0, 1}.
        return isOpening(document.characterAt(candidate)) ? BracketPair{candidate, *partner}
                                                          : BracketPair{*partner, candidate};
    }
    return std::nullopt;
}

} // namespace bracket_matcher
