#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Decodes UTF-8 that arrives in chunks. The bytes of a character split between
// two chunks wait for the rest, so it arrives whole; malformed bytes become
// replacement characters and are remembered.
class Utf8ChunkDecoder
{
public:
    QString decode(QByteArrayView bytes);
    // The end of the stream: an unfinished character becomes one replacement character.
    QString finish();
    // Whether any malformed or unfinished byte sequence was seen.
    bool hasError() const { return m_hasError; }

private:
    // Each call decodes whole characters only: Qt's own decoder state drops the
    // byte that follows an unfinished character at a chunk boundary.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QByteArray m_unfinishedCharacter;
    bool m_hasError = false;
};
