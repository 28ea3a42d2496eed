#pragma once

#include <QByteArray>
#include <QList>

// Splits what a language server or a debug adapter writes into the bodies of
// its messages: each one follows a header block ("Content-Length: N", CR LF
// between lines, an empty line at the end) and is N bytes long (bytes, not
// characters). Bytes arrive in chunks of any size: a message may come in
// several, several may come in one.
class FrameReader
{
public:
    // A body larger than this is taken as a broken stream, not waited for.
    static constexpr qsizetype maxBodySize = 64 * 1024 * 1024;

    // The bodies completed by these bytes, in order. A header block without a
    // usable Content-Length (or with one over maxBodySize) is skipped with
    // nothing read after it.
    QList<QByteArray> feed(const QByteArray &bytes);

    // Bytes received but not yet part of a complete message.
    qsizetype pendingSize() const { return m_buffer.size() - m_start; }

    // The framed form of a body, as a server reads it.
    static QByteArray frame(const QByteArray &body);

private:
    bool readHeader();

    QByteArray m_buffer;
    qsizetype m_start = 0;      // where unread bytes begin in m_buffer
    qsizetype m_bodySize = -1;  // the body being read; -1 while a header is awaited
};
