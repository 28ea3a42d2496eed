#include "features/terminal/stream_line_splitter.h"

namespace {

// How many bytes at the end of the chunk begin a UTF-8 sequence that the
// chunk does not finish.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xC2 && byte <= 0xDF                     ? 2
                                                                                    : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QList<QStringView> StreamLineSplitter::feed(QByteArrayView bytes)
{
    QByteArray joined;
    if (!m_unfinishedCharacter.isEmpty()) {
        joined = m_unfinishedCharacter + bytes.toByteArray();
        m_unfinishedCharacter.clear();
        bytes = joined;
    }
    const qsizetype tail = unfinishedTail(bytes);
    m_unfinishedCharacter = bytes.last(tail).toByteArray();
    QString decoded = m_decoder.decode(bytes.first(bytes.size() - tail));
    if (m_pending.isEmpty())
        m_pending = std::move(decoded);
    else
        m_pending.append(decoded);
    return takeCompleteLines();
}

QList<QStringView> StreamLineSplitter::finish()
{
    // An unfinished character at the end becomes one replacement character.
    if (!std::exchange(m_unfinishedCharacter, {}).isEmpty())
        m_pending.append(QChar::ReplacementCharacter);
    m_pending.append(QLatin1Char('\n'));
    return takeCompleteLines();
}

QList<QStringView> StreamLineSplitter::takeCompleteLines()
{
    const qsizetype lastBreak = m_pending.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0)
        return {};
    // The complete lines stay where they are; only the unfinished rest is copied.
    m_complete = std::move(m_pending);
    m_pending = QStringView(m_complete).sliced(lastBreak + 1).toString();
    QList<QStringView> lines;
    for (QStringView line : QStringView(m_complete).first(lastBreak).tokenize(QLatin1Char('\n')))
        lines.append(line);
    return lines;
}
