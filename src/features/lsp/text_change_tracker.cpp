/*
 * Records the edits of a text document as line and character ranges with their new text. Qt
 * reports an edit after it is made and tells only how many characters went, so the tracker keeps
 * the line lengths of the text before it and finds the removed range by walking over them. Each
 * edit then brings the lengths up to date for the next. When they no longer fit the document, the
 * tracker marks itself lost, and takeChanges() answers with the whole text and measures the lines
 * afresh.
 */
#include "features/lsp/text_change_tracker.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

namespace {

// Qt separates blocks with U+2029. One character replaces one, so lengths and offsets stay the
// same.
QString withLineFeeds(QString text)
{
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString textBetween(QTextDocument &document, int from, int to)
{
    if (from >= to)
        return QString();
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return withLineFeeds(cursor.selectedText());
}

} // namespace

TextChangeTracker::TextChangeTracker(QTextDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(&document)
{
    // A document tells its edits only once it has a layout.
    document.documentLayout();
    // The lengths must match the text as it is at this point, since the first edit is measured
    // against them.
    connect(&document, &QTextDocument::contentsChange, this, &TextChangeTracker::onContentsChange);
    takeLineLengths();
}

QString TextChangeTracker::lspText(const QTextDocument &document)
{
    // The raw text keeps what plain text would turn into line breaks
    // (U+2028 inside a block): positions stay the document's.
    return withLineFeeds(document.toRawText());
}

QList<LspTextChange> TextChangeTracker::takeChanges()
{
    // The whole text already contains the edits gathered so far, so it replaces them instead of
    // following them.
    if (m_lost && m_document) {
        m_lost = false;
        m_changes = {LspTextChange{std::nullopt, lspText(*m_document)}};
        takeLineLengths();
    }
    return std::exchange(m_changes, {});
}

void TextChangeTracker::takeLineLengths()
{
    m_lineLengths.clear();
    m_length = 0;
    if (!m_document)
        return;
    m_lineLengths.reserve(m_document->blockCount());
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        m_lineLengths.push_back(block.length() - 1);
    m_length = m_document->characterCount() - 1;
}

bool TextChangeTracker::matchesDocument() const
{
    // A cheap check of line count and total length, without comparing the single lines.
    return m_document && qsizetype(m_lineLengths.size()) == m_document->blockCount()
        && m_length == m_document->characterCount() - 1;
}

void TextChangeTracker::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    // Once lost, edits need no recording, but listeners must still hear that the text changed.
    if (m_lost || !m_document) {
        emit changed();
        return;
    }
    const int end = m_document->characterCount() - 1;
    from = std::clamp(from, 0, end);
    // Text before the edit is unchanged, so the start has the same line and column in the old text
    // as in the new. A place the old lengths do not have means they are out of step.
    const QTextBlock block = m_document->findBlock(from);
    const int line = block.blockNumber();
    const int column = from - block.position();
    if (line < 0 || line >= int(m_lineLengths.size()) || column > m_lineLengths[line]) {
        m_lost = true;
        emit changed();
        return;
    }
    // Qt may count the separator after the last block too: the removed range
    // stops at the end of the text.
    int endLine = line;
    int endColumn = column;
    qsizetype removed = 0;
    for (int left = charsRemoved; left > 0;) {
        const int room = m_lineLengths[endLine] - endColumn;
        if (left <= room) {
            endColumn += left;
            removed += left;
            break;
        }
        if (endLine + 1 >= int(m_lineLengths.size())) {
            endColumn = m_lineLengths[endLine];
            removed += room;
            break;
        }
        left -= room + 1;
        removed += room + 1;
        ++endLine;
        endColumn = 0;
    }
    const int addedEnd = std::min(from + charsAdded, end);
    const QString added = textBetween(*m_document, from, addedEnd);
    // The range counts in the text before this edit but after the earlier ones, so the changes
    // must be applied in order.
    m_changes.append({LspRange{{line, column}, {endLine, endColumn}}, added});

    // The lines the edit touched, as they are now.
    const int newEndLine = m_document->findBlock(addedEnd).blockNumber();
    std::vector<int> lengths;
    for (QTextBlock b = block; b.isValid() && b.blockNumber() <= newEndLine; b = b.next())
        lengths.push_back(b.length() - 1);
    // The old lines of the removed range give way to the lines now there. In the example above,
    // lengths 2 and 3 become the single 3 of "ade", and the total falls from 6 to 3.
    m_lineLengths.erase(m_lineLengths.begin() + line, m_lineLengths.begin() + endLine + 1);
    m_lineLengths.insert(m_lineLengths.begin() + line, lengths.begin(), lengths.end());
    m_length += added.size() - removed;
    // If the sums still disagree with the document, the recorded edits cannot be relied on, and
    // the next takeChanges() sends the full text.
    if (!matchesDocument())
        m_lost = true;
    emit changed();
}
