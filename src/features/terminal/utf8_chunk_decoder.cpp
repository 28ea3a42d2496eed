/*
 * Holds back the unfinished end of each chunk and puts it before the next one, so the decoder gets
 * no split character; finish reports what is still held.
 */
#include "features/terminal/utf8_chunk_decoder.h"

#include <utility>

namespace {

// How many bytes at the end of the chunk begin a UTF-8 sequence that the
// chunk does not finish.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    // For a chunk ending in E0 A4, A4 is a continuation byte and E0 needs three bytes but has two,
    // so 2 is returned.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;
        // Bytes that cannot start a sequence count as length 1 and go straight to the decoder.
        const qsizetype length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xC2 && byte <= 0xDF                     ? 2
                                                                                    : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QString Utf8ChunkDecoder::decode(QByteArrayView bytes)
{
    QByteArray joined;
    if (!m_unfinishedCharacter.isEmpty()) {
        joined = m_unfinishedCharacter + bytes.toByteArray();
        m_unfinishedCharacter.clear();
        // The view now points into joined, which must therefore outlive this block.
        bytes = joined;
    }
    const qsizetype tail = unfinishedTail(bytes);
    m_unfinishedCharacter = bytes.last(tail).toByteArray();
    QString decoded = m_decoder.decode(bytes.first(bytes.size() - tail));
    m_hasError = m_hasError || m_decoder.hasError();
    return decoded;
}

QString Utf8ChunkDecoder::finish()
{
    if (std::exchange(m_unfinishedCharacter, {}).isEmpty())
        return {};
    m_hasError = true;
    return QString(QChar::ReplacementCharacter);
}
