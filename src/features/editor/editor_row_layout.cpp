#include "features/editor/editor_row_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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
