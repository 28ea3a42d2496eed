#include "core/frame_reader.h"

namespace {

constexpr char headerEnd[] = "\r\n\r\n";
constexpr qsizetype headerEndSize = 4;

// The body size a header block announces, or -1.
qsizetype contentLength(QByteArrayView header)
{
    for (QByteArrayView line : header.toByteArray().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.first(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qlonglong size = line.sliced(colon + 1).trimmed().toLongLong(&ok);
        return ok && size >= 0 ? qsizetype(size) : -1;
    }
    return -1;
}

} // namespace

QList<QByteArray> FrameReader::feed(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    QList<QByteArray> bodies;
    for (;;) {
        if (m_bodySize < 0 && !readHeader())
            break;
        if (m_buffer.size() - m_start < m_bodySize)
            break;
        bodies.append(m_buffer.mid(m_start, m_bodySize));
        m_start += m_bodySize;
        m_bodySize = -1;
    }
    // Read bytes are dropped once they make up most of the buffer, so a long
    // stream of small messages costs no repeated copying of what is left.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    return bodies;
}

bool FrameReader::readHeader()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf(headerEnd, m_start);
        if (end < 0)
            return false;
        const qsizetype size = contentLength(QByteArrayView(m_buffer).sliced(m_start, end - m_start));
        m_start = end + headerEndSize;
        if (size >= 0 && size <= maxBodySize) {
            m_bodySize = size;
            return true;
        }
    }
}

QByteArray FrameReader::frame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + headerEnd + body;
}
