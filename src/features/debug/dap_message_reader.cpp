/*
 * Parses each framed body as it arrives and queues the objects, which takeMessages() hands over in
 * one go, leaving the queue empty.
 */
#include "features/debug/dap_message_reader.h"

#include <QJsonDocument>

#include <utility>

void DapMessageReader::append(const QByteArray &bytes)
{
    for (const QByteArray &body : m_frames.feed(bytes)) {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (document.isObject())
            m_messages.append(document.object());
    }
}

QList<QJsonObject> DapMessageReader::takeMessages()
{
    return std::exchange(m_messages, {});
}
