#include "features/debug/dap_message_reader.h"

#include <QJsonDocument>

#include <utility>

namespace {

const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");

// The Content-Length of a header block, or -1 when it names none or a bad one.
qsizetype contentLength(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.first(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qlonglong length = line.sliced(colon + 1).trimmed().toLongLong(&ok);
        return ok && length >= 0 ? qsizetype(length) : -1;
    }
    return -1;
}

} // namespace

void DapMessageReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    for (;;) {
        if (m_bodyLength < 0) {
            if (!readHeader())
                break;
            continue;
        }
        if (m_buffer.size() - m_consumed < m_bodyLength)
            break;
        readBody();
    }
    // Keeps the buffer from growing with everything ever read.
    if (m_consumed > 0) {
        m_buffer.remove(0, m_consumed);
        m_consumed = 0;
    }
}

QList<QJsonObject> DapMessageReader::takeMessages()
{
    return std::exchange(m_messages, {});
}

bool DapMessageReader::readHeader()
{
    const qsizetype end = m_buffer.indexOf(headerEnd, m_consumed);
    if (end < 0)
        return false;
    const qsizetype length = contentLength(m_buffer.sliced(m_consumed, end - m_consumed));
    m_consumed = end + headerEnd.size();
    // A header without a usable length is dropped; reading goes on after it.
    m_bodyLength = length <= maxBodySize ? length : -1;
    return true;
}

void DapMessageReader::readBody()
{
    const QJsonDocument document = QJsonDocument::fromJson(m_buffer.sliced(m_consumed, m_bodyLength));
    m_consumed += m_bodyLength;
    m_bodyLength = -1;
    if (document.isObject())
        m_messages.append(document.object());
}
