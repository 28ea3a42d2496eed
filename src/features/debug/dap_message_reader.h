#pragma once

#include "core/frame_reader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// Cuts the byte stream of a debug adapter into its messages: Content-Length
// framed bodies (FrameReader), each a JSON object.
class DapMessageReader
{
public:
    void append(const QByteArray &bytes);
    // The complete messages received since the last call, in order. A frame
    // without a valid length, or whose body is not a JSON object, is skipped.
    QList<QJsonObject> takeMessages();

private:
    FrameReader m_frames;
    QList<QJsonObject> m_messages;
};
