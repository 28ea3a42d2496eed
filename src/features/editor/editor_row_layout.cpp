#include "features/editor/editor_row_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

EditorRowLayout::EditorRowLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{
}

void EditorRowLayout::setRowHeight(int rowHeight)
{
    if (m_rowHeight == rowHeight)
        return;
    m_rowHeight = rowHeight;
    requestUpdate();
    emit documentSizeChanged(documentSize());
}

QRectF EditorRowLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (m_rowHeight <= 0 || !block.isVisible() || !layout || layout->lineCount() == 0)
        return rect;
    const qreal natural = layout->boundingRect().height();
    rect.setHeight(rect.height() - natural + qreal(m_rowHeight) * layout->lineCount());
    return rect;
}

void EditorRowLayout::setShownBlocks(int first, int last)
{
    m_shownFirst = first;
    m_shownLast = last;
}

bool EditorRowLayout::isShown(const QTextBlock &block) const
{
    return block.blockNumber() >= m_shownFirst && block.blockNumber() <= m_shownLast;
}

// One row to a line: a line's height cannot change with its text.
bool EditorRowLayout::rowsKeepTheirHeight() const
{
    return m_rowHeight > 0 && document()->defaultTextOption().wrapMode() == QTextOption::NoWrap;
}

// A keystroke leaves its line without a layout; the base layout then repaints
// the whole view. Laid out again here, a line that keeps its row count
// repaints only itself.
void EditorRowLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(from);
    if (block.isValid() && block.isVisible() && doc->blockCount() == m_blockCount && block.layout()->lineCount() == 0
        && block == doc->findBlock(std::max(0, from + charsAdded - 1))) {
        if (!isShown(block) && rowsKeepTheirHeight())
            return;
        const int oldLineCount = block.lineCount();
        blockBoundingRect(block); // lays the line out
        if (block.layout()->lineCount() == oldLineCount) {
            emit updateBlock(block);
            return;
        }
    }
    m_blockCount = doc->blockCount();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
