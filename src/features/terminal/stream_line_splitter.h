#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <utility>

// Turns a byte stream that arrives in chunks into lines. The bytes of a
// character split between two chunks wait for the rest, so it arrives whole, and a line split between chunks arrives as one line: the
// unfinished last line waits for the rest or for the end of the stream.
// Malformed bytes become replacement characters.
class StreamLineSplitter
{
public:
    // The lines completed by this chunk, without their line feeds. The views
    // stay valid until the next call.
    QList<QStringView> feed(QByteArrayView bytes);
    // The end of the stream: whatever is left, as a last line.
    QList<QStringView> finish();

private:
    QList<QStringView> takeCompleteLines();

    // Each call decodes whole characters only: Qt's own decoder state drops the
    // byte that follows an unfinished character at a chunk boundary.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QByteArray m_unfinishedCharacter;
    QString m_pending;
    QString m_complete;
};
