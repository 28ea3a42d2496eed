/*
 * Each line has an absolute number, m_dropped plus its index, so dropping old lines leaves the
 * numbers held in blocks and style runs valid. An append records the style at end(), stores the
 * text in the last block with its offset in m_starts, and then enforces the limits. Reading goes
 * the other way: the number finds the block, the offsets find the text within it, and the last
 * style run at or before the position gives the style.
 */
#include "features/terminal/scrollback.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Positions of style runs compare by line, then column.
bool before(qsizetype line, qsizetype column, qsizetype otherLine, qsizetype otherColumn)
{
    return line < otherLine || (line == otherLine && column < otherColumn);
}

} // namespace

QString Scrollback::cutMarker()
{
    return QStringLiteral(" … (लाइन धेरै लामो भएकाले बाँकी भाग देखाइएन)");
}

QString Scrollback::droppedNotice(qsizetype droppedLines)
{
    return QStringLiteral("… पहिलेका %1 लाइन हटाइएका छन्").arg(droppedLines);
}

Scrollback::Scrollback(Limits limits)
    : m_limits(limits)
{
}

std::deque<Scrollback::Block>::const_iterator Scrollback::blockOf(qsizetype line) const
{
    const auto block = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), line,
                                        [](qsizetype l, const Block &b) { return l < b.firstLine; });
    return std::prev(block);
}

qsizetype Scrollback::lengthOf(qsizetype index) const
{
    return text(index).size();
}

// index must be below count(). The view points into the block's own text and holds no copy.
QStringView Scrollback::text(qsizetype index) const
{
    const qsizetype line = m_dropped + index;
    const auto block = blockOf(line);
    const auto next = std::next(block);
    // A block's text ends where its last line ends.
    const bool lastOfBlock = index + 1 == count() || (next != m_blocks.cend() && next->firstLine == line + 1);
    // Offsets count from the start of a line's own block, so the next line's offset can serve as
    // the end only when both lines share a block.
    const qsizetype start = startOf(index);
    const qsizetype end = lastOfBlock ? block->text.size() : startOf(index + 1);
    return QStringView(block->text).sliced(start, end - start);
}

bool Scrollback::isCut(qsizetype index) const
{
    return startEntry(index) & cutFlag;
}

QString Scrollback::shownText(qsizetype index) const
{
    const QStringView line = text(index);
    return isCut(index) ? line.toString() + cutMarker() : line.toString();
}

TextStyle Scrollback::style(qsizetype index) const
{
    const qsizetype line = m_dropped + index;
    // The search finds the first run strictly after column 0, so a run that begins exactly at
    // column 0 counts as the line's own style.
    const auto run = std::upper_bound(m_styles.cbegin(), m_styles.cend(), line, [](qsizetype l, const StyleRun &r) {
        return before(l, 0, r.line, r.column);
    });
    return run == m_styles.cbegin() ? TextStyle() : std::prev(run)->style;
}

QList<StyleSpan> Scrollback::spans(qsizetype index) const
{
    const qsizetype line = m_dropped + index;
    const qsizetype length = lengthOf(index);
    QList<StyleSpan> result{{0, style(index)}};
    auto run = std::upper_bound(m_styles.cbegin(), m_styles.cend(), line, [](qsizetype l, const StyleRun &r) {
        return before(l, 0, r.line, r.column);
    });
    // A run's column can lie past the stored text, for instance at 14 in a line cut at 10. It is
    // then reported at 10.
    for (; run != m_styles.cend() && run->line == line; ++run)
        result.append({std::min(run->column, length), run->style});
    return result;
}

// Runs are only added at the back, so callers must pass positions in ascending order; the binary
// searches rely on it. A second style at the same position replaces the first.
void Scrollback::setStyleAt(qsizetype line, qsizetype column, TextStyle style)
{
    if (!m_styles.empty() && m_styles.back().style == style)
        return;
    if (!m_styles.empty() && m_styles.back().line == line && m_styles.back().column == column)
        m_styles.back().style = style;
    else
        m_styles.push_back({line, column, style});
}

void Scrollback::store(QStringView text)
{
    if (m_blocks.empty() || m_blocks.back().text.size() + text.size() > m_blocks.back().text.capacity()) {
        // A block that was dropped is used again rather than freed and allocated anew.
        Block block{std::exchange(m_spare, {}), end()};
        block.text.reserve(std::max(blockSize, text.size()));
        m_blocks.push_back(std::move(block));
    }
    QString &blockText = m_blocks.back().text;
    // The offset is taken before the text is added. It must stay below 2^31, because the top bit
    // is the cut flag.
    m_starts.push_back(static_cast<quint32>(blockText.size()));
    blockText.append(text);
}

void Scrollback::append(QStringView text, TextStyle style)
{
    setStyleAt(end(), 0, style);
    appendText(text);
}

void Scrollback::append(const QList<QStringView> &texts, TextStyle style)
{
    if (texts.isEmpty())
        return;
    // Comes before the text is stored, while end() is still the number of the first new line. The
    // limits are enforced once for the whole batch.
    setStyleAt(end(), 0, style);
    for (QStringView text : texts)
        storeLine(text);
    enforceLimits();
}

void Scrollback::append(QStringView text, const QList<StyleSpan> &spans)
{
    for (const StyleSpan &span : spans)
        setStyleAt(end(), span.start, span.style);
    appendText(text);
}

void Scrollback::appendText(QStringView text)
{
    storeLine(text);
    enforceLimits();
}

void Scrollback::storeLine(QStringView text)
{
    const bool cut = text.size() > m_limits.lineLength;
    if (cut)
        text = text.first(m_limits.lineLength);
    store(text);
    // The entry to flag exists only after store() has added it.
    if (cut)
        m_starts.back() |= cutFlag;
    m_characters += text.size();
    m_longest = std::max(m_longest, text.size());
}

void Scrollback::extendLast(QStringView more)
{
    if (count() == 0) {
        append(more, m_styles.empty() ? TextStyle() : m_styles.back().style);
        return;
    }
    const qsizetype index = count() - 1;
    if (more.isEmpty() || isCut(index))
        return;
    // A line of 9,990 characters with a limit of 10,000 takes 10 of 20 more and is flagged as cut.
    // From then on further text for it is ignored.
    const qsizetype length = lengthOf(index);
    const bool cut = length + more.size() > m_limits.lineLength;
    if (cut)
        more = more.first(m_limits.lineLength - length);
    Block &block = m_blocks.back();
    if (block.text.size() + more.size() > block.text.capacity()) {
        // The line moves to a block of its own; blocks are never reallocated.
        const qsizetype start = startOf(index);
        QString moved;
        moved.reserve(std::max(blockSize, length + more.size()));
        moved.append(QStringView(block.text).sliced(start));
        moved.append(more);
        // A line must be contiguous in one block. Its old copy is removed, since text() takes the
        // block's size as the end of its last line. If the block held nothing else it goes
        // entirely, so that no two blocks start at the same line.
        const qsizetype line = m_dropped + index;
        if (block.firstLine == line)
            m_blocks.pop_back();
        else
            block.text.truncate(start);
        m_blocks.push_back({std::move(moved), line});
        m_starts.back() = 0;
    } else {
        block.text.append(more);
    }
    if (cut)
        m_starts.back() |= cutFlag;
    m_characters += more.size();
    m_longest = std::max(m_longest, length + more.size());
    enforceLimits();
}

void Scrollback::skipLines(qsizetype breaks)
{
    if (breaks <= 0)
        return;
    // The style, the longest length and the dropped count are read first because clear() resets
    // them. With 10 lines dropped, 3 kept and 5 breaks, gone is 3 + 5 - 1 = 7, so the new empty
    // line gets number 17.
    const TextStyle current = m_styles.empty() ? TextStyle() : m_styles.back().style;
    // The kept lines (at least the one the breaks end) and all new lines but the last.
    const qsizetype gone = std::max<qsizetype>(count(), 1) + breaks - 1;
    const qsizetype longest = m_longest;
    const qsizetype dropped = m_dropped;
    clear();
    m_dropped = dropped + gone;
    m_longest = longest;
    append(QStringView(), current);
}

void Scrollback::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_head = 0;
    m_styles.clear();
    m_dropped = 0;
    m_characters = 0;
    m_longest = 0;
}

// Works block by block; lines must not exceed count(). With m_dropped at 120 and the next block
// starting at 150, dropping 50 lines takes 30 from the first block and 20 from the next.
void Scrollback::dropFront(qsizetype lines)
{
    while (lines > 0) {
        // The first kept line is in the first block: no search.
        const Block &block = m_blocks.front();
        const qsizetype nextBlockLine = m_blocks.size() > 1 ? m_blocks[1].firstLine : end();
        const qsizetype inBlock = std::min(lines, nextBlockLine - m_dropped);
        const bool wholeBlock = m_dropped + inBlock == nextBlockLine;
        // startOf(0) is subtracted because earlier drops may already have counted out the front of
        // this block. It must be read before m_head moves.
        m_characters -= (wholeBlock ? block.text.size() : startOf(inBlock)) - startOf(0);
        m_head += inBlock;
        m_dropped += inBlock;
        lines -= inBlock;
        if (wholeBlock && m_blocks.size() > 1) {
            // Kept to be used again rather than freed and allocated anew.
            m_spare = std::move(m_blocks.front().text);
            m_spare.truncate(0);
            m_blocks.pop_front();
        }
    }
    // Dropped lines' entries go in bulk, once they are half of the list.
    if (m_head > 4096 && m_head * 2 > qsizetype(m_starts.size())) {
        m_starts.erase(m_starts.begin(), m_starts.begin() + m_head);
        m_head = 0;
    }
    // Keep the style run in effect at the start of the first kept line.
    while (m_styles.size() > 1 && !before(m_dropped, 0, m_styles[1].line, m_styles[1].column))
        m_styles.pop_front();
}

void Scrollback::enforceLimits()
{
    // At least one line stays, even with a line limit of 0 or a last line that alone exceeds the
    // character limit.
    if (count() > m_limits.lines)
        dropFront(count() - std::max<qsizetype>(m_limits.lines, 1));
    while (count() > 1 && m_characters > m_limits.characters)
        dropFront(1);
}
