/*
 * Each chunk is decoded and cut at its line feeds. Text after the last one waits in m_pending and
 * is joined to the start of a later chunk.
 */
#include "features/terminal/stream_line_splitter.h"

#include <utility>

StreamLineSplitter::StreamLineSplitter(qsizetype maxLineLength)
    : m_keep(maxLineLength + 1)
{
}

void StreamLineSplitter::keepPending(QStringView text)
{
    // With m_keep at 11 and 8 characters pending, only 3 of 6 new ones are added.
    m_pending.append(text.first(std::min(text.size(), std::max<qsizetype>(0, m_keep - m_pending.size()))));
}

QList<QStringView> StreamLineSplitter::feed(QByteArrayView bytes)
{
    m_complete = m_decoder.decode(bytes);
    const qsizetype firstBreak = m_complete.indexOf(QLatin1Char('\n'));
    if (firstBreak < 0) {
        keepPending(m_complete);
        return {};
    }
    const qsizetype lastBreak = m_complete.lastIndexOf(QLatin1Char('\n'));
    QList<QStringView> lines;
    // The first line joins the unfinished one of the chunks before.
    keepPending(QStringView(m_complete).first(firstBreak));
    // Moved to a member because the returned view must outlive this call, while m_pending starts
    // afresh for the tail.
    m_firstLine = std::exchange(m_pending, {});
    lines.append(m_firstLine);
    for (qsizetype start = firstBreak + 1; start <= lastBreak;) {
        const qsizetype end = m_complete.indexOf(QLatin1Char('\n'), start);
        lines.append(QStringView(m_complete).sliced(start, std::min(end - start, m_keep)));
        start = end + 1;
    }
    keepPending(QStringView(m_complete).sliced(lastBreak + 1));
    return lines;
}

// Returns one line even when nothing was left, and that line is then empty.
QList<QStringView> StreamLineSplitter::finish()
{
    keepPending(m_decoder.finish());
    m_firstLine = std::exchange(m_pending, {});
    return {m_firstLine};
}
