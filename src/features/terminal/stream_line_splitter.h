#pragma once

#include "features/terminal/scrollback.h"
#include "features/terminal/utf8_chunk_decoder.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Turns a byte stream that arrives in chunks into lines. The bytes of a
// character split between two chunks wait for the rest, so it arrives whole,
// and a line split between chunks arrives as one line: the unfinished last
// line waits for the rest or for the end of the stream. Malformed bytes become
// replacement characters. Of a line longer than maxLineLength only the first
// maxLineLength + 1 characters are kept (enough to see that it is too long),
// so a stream without line feeds costs bounded memory; only the new text of
// each chunk is searched for line feeds.
class StreamLineSplitter
{
public:
    explicit StreamLineSplitter(qsizetype maxLineLength = Scrollback::defaultLimits.lineLength);

    // The lines completed by this chunk, without their line feeds. The views
    // stay valid until the next call.
    QList<QStringView> feed(QByteArrayView bytes);
    // The end of the stream: whatever is left, as a last line.
    QList<QStringView> finish();

private:
    void keepPending(QStringView text);

    Utf8ChunkDecoder m_decoder;
    qsizetype m_keep;
    // The unfinished last line, at most m_keep characters.
    QString m_pending;
    // Where the views returned last point into.
    QString m_firstLine;
    QString m_complete;
};
