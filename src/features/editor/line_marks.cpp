/*
 * Keeps a document's debugger marks in two ways: a breakpoint is user data on its text block,
 * while the stopped line and the note are cursors that Qt moves as the text is edited. Callers
 * reach a document's marks through of() or find(), speak in 1-based lines or in blocks, and hear
 * of changes through the signals. Edits are watched for one case alone, a line pushed down by text
 * inserted at its very start.
 */
#include "features/editor/line_marks.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Kept in the block's user data, so the mark moves with the block.
class BreakpointData : public QTextBlockUserData
{
public:
    bool unverified = false;
};

// The cast is unchecked, so the blocks of these documents must carry no other kind of user data. A
// null result means no breakpoint, or no such block.
BreakpointData *breakpointOf(const QTextBlock &block)
{
    return block.isValid() ? static_cast<BreakpointData *>(block.userData()) : nullptr;
}

int lineOf(const QTextCursor &cursor)
{
    return cursor.isNull() ? 0 : cursor.block().blockNumber() + 1;
}

} // namespace

LineMarks::LineMarks(QTextDocument &document)
    : QObject(&document)
    , m_document(document)
{
    // find() looks the object up by this exact name, so the two strings must stay equal.
    setObjectName(QStringLiteral("lineMarks"));
    connect(&document, &QTextDocument::contentsChange, this, &LineMarks::followSplitLine);
}

LineMarks &LineMarks::of(QTextDocument &document)
{
    if (LineMarks *marks = find(document))
        return *marks;
    // The constructor makes the document the parent, which deletes the marks with itself.
    return *new LineMarks(document);
}

LineMarks *LineMarks::find(const QTextDocument &document)
{
    return document.findChild<LineMarks *>(QStringLiteral("lineMarks"), Qt::FindDirectChildrenOnly);
}

bool LineMarks::hasBreakpoint(const QTextBlock &block) const
{
    return breakpointOf(block) != nullptr;
}

bool LineMarks::isUnverified(const QTextBlock &block) const
{
    const BreakpointData *data = breakpointOf(block);
    return data && data->unverified;
}

void LineMarks::toggleBreakpoint(const QTextBlock &block)
{
    if (!block.isValid() || block.document() != &m_document)
        return;
    QTextBlock target = block;
    target.setUserData(hasBreakpoint(target) ? nullptr : new BreakpointData);
    emit changed();
    emit breakpointsChanged();
}

QList<int> LineMarks::breakpointLines() const
{
    QList<int> lines;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (hasBreakpoint(block))
            lines.append(block.blockNumber() + 1);
    }
    return lines;
}

void LineMarks::setBreakpointLines(const QList<int> &lines)
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        block.setUserData(nullptr);
    for (const int line : lines) {
        QTextBlock block = m_document.findBlockByNumber(line - 1);
        // Lines past the end are dropped, and a line listed twice gets one breakpoint.
        if (block.isValid() && !hasBreakpoint(block))
            block.setUserData(new BreakpointData);
    }
    emit changed();
    emit breakpointsChanged();
}

void LineMarks::placeBreakpoint(int line, int placedLine, bool verified)
{
    QTextBlock block = m_document.findBlockByNumber(line - 1);
    BreakpointData *data = breakpointOf(block);
    if (!data)
        return;
    data->unverified = !verified;
    QTextBlock placed = m_document.findBlockByNumber(placedLine - 1);
    const bool moves = placed.isValid() && placed != block;
    if (moves) {
        // Two breakpoints that land on one line become one.
        if (!hasBreakpoint(placed)) {
            auto *moved = new BreakpointData;
            moved->unverified = data->unverified;
            placed.setUserData(moved);
        }
        // This frees data, so its flag had to be copied before. A breakpoint already on placedLine
        // stays, with its own flag.
        block.setUserData(nullptr);
    }
    emit changed();
    if (moves)
        emit breakpointsChanged();
}

void LineMarks::clearUnverified()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (BreakpointData *data = breakpointOf(block))
            data->unverified = false;
    }
    emit changed();
}

// Lines inserted at the very start of a line split its block: the block (and
// its breakpoint) keeps the first inserted line, while the line's own text
// goes on in the last block of the insertion. The breakpoint follows the text.
void LineMarks::followSplitLine(int position, int removed, int added)
{
    if (removed != 0 || added == 0)
        return;
    QTextBlock first = m_document.findBlock(position);
    if (!hasBreakpoint(first) || position != first.position())
        return;
    // Inserting "x\n" at position 10 gives added = 2, and the old text now starts at 12, in the
    // next block. An insertion without a line feed ends in the first block and moves nothing.
    QTextBlock textBlock = m_document.findBlock(position + added);
    if (textBlock == first || hasBreakpoint(textBlock))
        return;
    auto *moved = new BreakpointData;
    moved->unverified = isUnverified(first);
    first.setUserData(nullptr);
    textBlock.setUserData(moved);
    emit changed();
}

// The cursor stands at the block's start, and text inserted there pushes it along, so it follows
// the line's text without help from followSplitLine.
QTextCursor LineMarks::cursorAtLine(int line) const
{
    const QTextBlock block = m_document.findBlockByNumber(line - 1);
    return line > 0 && block.isValid() ? QTextCursor(block) : QTextCursor();
}

int LineMarks::executionLine() const
{
    return lineOf(m_execution);
}

void LineMarks::setExecutionLine(int line)
{
    if (line == executionLine())
        return;
    m_execution = cursorAtLine(line);
    emit changed();
}

int LineMarks::noteLine() const
{
    return lineOf(m_note);
}

void LineMarks::setNote(int line, const QString &text)
{
    if (text == m_noteText && (text.isEmpty() || line == noteLine()))
        return;
    m_note = text.isEmpty() ? QTextCursor() : cursorAtLine(line);
    // A line that does not exist leaves the cursor null, and the text is emptied with it, so no
    // text is kept without a line.
    m_noteText = m_note.isNull() ? QString() : text;
    emit changed();
}
