#include "features/editor/shaped_rows.h"

#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {

// A layout frees its shaping when a layout pass ends with nothing kept. The
// line is laid out again when it is next shown, as after any edit.
void letGoOf(QTextLayout &layout)
{
    layout.setCacheEnabled(false);
    layout.beginLayout();
    layout.endLayout();
}

// Lets go of the blocks numbered first to last, but for those still kept.
void letGoBetween(const QTextDocument &document, int first, int last, int keptFirst, int keptLast)
{
    int number = std::max(0, first);
    for (QTextBlock block = document.findBlockByNumber(number); block.isValid() && number <= last;
         block = block.next(), ++number) {
        if ((number < keptFirst || number > keptLast) && block.layout()->cacheEnabled())
            letGoOf(*block.layout());
    }
}

} // namespace

ShapedRows::ShapedRows(QTextDocument &document)
    : m_document(&document)
{
}

ShapedRows::~ShapedRows()
{
    letGo(m_first, m_last, 0, -1);
}

void ShapedRows::keep(const QTextBlock &first, const QTextBlock &last, const QTextBlock &caret)
{
    if (!m_document || !first.isValid() || !last.isValid())
        return;
    const int firstNumber = first.blockNumber();
    const int lastNumber = last.blockNumber();
    const QTextBlock end = last.next();
    int characters = 0;
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next()) {
        QTextLayout &layout = *block.layout();
        if (block != caret && characters + block.length() > keptCharacters) {
            if (layout.cacheEnabled())
                letGoOf(layout);
            continue;
        }
        if (block != caret)
            characters += block.length();
        layout.setCacheEnabled(true);
    }
    letGo(m_first, m_last, firstNumber, lastNumber);
    m_first = firstNumber;
    m_last = lastNumber;
    m_blockCount = m_document->blockCount();
}

// The blocks kept before are found by their numbers: where they were, or
// moved by the lines added or removed since (by an edit above them).
void ShapedRows::letGo(int first, int last, int keptFirst, int keptLast)
{
    if (!m_document || last < first)
        return;
    const int shift = m_document->blockCount() - m_blockCount;
    letGoBetween(*m_document, first, last, keptFirst, keptLast);
    if (shift != 0)
        letGoBetween(*m_document, first + shift, last + shift, keptFirst, keptLast);
}
