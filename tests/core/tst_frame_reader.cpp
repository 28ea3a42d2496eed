/*
 * Feeds framed messages to a FrameReader in chunks of many shapes and checks which bodies come
 * out, and in what order. The rows build their chunks with the helpers below; the test slot joins
 * what each feed call returns and compares the whole list. Where the chunks are cut must make no
 * difference to the result.
 */
#include "core/frame_reader.h"

#include <QTest>

namespace {

// Uses the class's own writer, so these rows check that writer and reader agree; the rows with
// headers spelled out check the reader against fixed bytes.
QByteArray framed(const QByteArray &body)
{
    return FrameReader::frame(body);
}

// The bytes cut into chunks at the given sizes (the rest in a last chunk).
QList<QByteArray> cut(const QByteArray &bytes, const QList<int> &sizes)
{
    QList<QByteArray> chunks;
    qsizetype at = 0;
    for (int size : sizes) {
        chunks.append(bytes.mid(at, size));
        at += size;
    }
    // Without this test, sizes that add up to the full length would leave an empty chunk at the
    // end.
    if (at < bytes.size())
        chunks.append(bytes.mid(at));
    return chunks;
}

QList<QByteArray> bytewise(const QByteArray &bytes)
{
    QList<QByteArray> chunks;
    for (char byte : bytes)
        chunks.append(QByteArray(1, byte));
    return chunks;
}

} // namespace

class TstFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void splitsBodies_data();
    void splitsBodies();
};

void TstFrameReader::splitsBodies_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("bodies");

    const QByteArray hello = R"({"jsonrpc":"2.0","id":1,"result":null})";
    // "नमस्ते" is 18 bytes in UTF-8 but 6 characters: the length counts bytes.
    const QByteArray nepali = R"({"message":"नमस्ते"})";
    QTest::newRow("one message in one chunk") << QList<QByteArray>{framed(hello)} << QList<QByteArray>{hello};
    QTest::newRow("one message byte by byte") << bytewise(framed(hello)) << QList<QByteArray>{hello};
    QTest::newRow("two messages in one chunk") << QList<QByteArray>{framed(hello) + framed(nepali)}
                                               << QList<QByteArray>{hello, nepali};
    // The first chunk stops 5 bytes before the end of the first message: the last vowel sign takes
    // 3 bytes, the quote and brace 2. The next 6 bytes bring those and the first byte of the
    // second message.
    QTest::newRow("a chunk cut inside a Devanagari letter")
        << cut(framed(nepali) + framed(hello), {int(framed(nepali).size()) - 5, 6}) << QList<QByteArray>{nepali, hello};
    QTest::newRow("the header cut before its blank line") << cut(framed(hello), {18, 2, 1}) << QList<QByteArray>{hello};
    QTest::newRow("other headers, any letter case")
        << QList<QByteArray>{"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length: "
                             + QByteArray::number(hello.size()) + "\r\n\r\n" + hello}
        << QList<QByteArray>{hello};
    // An empty body counts as a message and gives an empty entry; it must not be dropped or stall
    // the message after it.
    QTest::newRow("an empty body") << QList<QByteArray>{framed(QByteArray()) + framed(hello)}
                                   << QList<QByteArray>{QByteArray(), hello};
    QTest::newRow("a header without a length is skipped")
        << QList<QByteArray>{"X-Other: 1\r\n\r\n" + framed(hello)} << QList<QByteArray>{hello};
    QTest::newRow("a length that is not a number is skipped")
        << QList<QByteArray>{"Content-Length: many\r\n\r\n" + framed(nepali)} << QList<QByteArray>{nepali};
    QTest::newRow("an unfinished body waits") << QList<QByteArray>{framed(hello).chopped(1)} << QList<QByteArray>{};
}

void TstFrameReader::splitsBodies()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, bodies);

    // One reader serves all chunks of a row, because the unfinished part of a message has to
    // survive from one feed call to the next.
    FrameReader reader;
    QList<QByteArray> read;
    for (const QByteArray &chunk : chunks)
        read += reader.feed(chunk);
    QCOMPARE(read, bodies);
}

QTEST_APPLESS_MAIN(TstFrameReader)
#include "tst_frame_reader.moc"
