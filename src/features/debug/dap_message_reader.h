#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// Cuts the byte stream of a debug adapter into its messages: each is a
// header block ending in an empty line, holding Content-Length (a count of
// bytes, not characters), then that many bytes of JSON. Bytes may arrive in
// pieces of any size, a message split anywhere, several in one piece.
class DapMessageReader
{
public:
    // A body larger than this is taken as a broken stream, not waited for.
    static constexpr qsizetype maxBodySize = 64 * 1024 * 1024;

    void append(const QByteArray &bytes);
    // The complete messages received since the last call, in order. A frame
    // without a valid length, or whose body is not a JSON object, is skipped.
    QList<QJsonObject> takeMessages();

private:
    // False until a whole header block has arrived.
    bool readHeader();
    void readBody();

    QByteArray m_buffer;
    qsizetype m_consumed = 0;   // bytes at the buffer's front that are done with
    qsizetype m_bodyLength = -1; // of the message whose header has been read
    QList<QJsonObject> m_messages;
};
