// Content-Length framing, shared by both protocol servers: messages are read
// whole whatever other headers or line ends come with them; broken header
// blocks and oversized bodies are skipped with a reason; a stream that ends,
// even inside a message, reads as its end.

#include "lang/message_framing.h"

#include <QtTest>

#include <sstream>

using tarvik::MessageFraming;

namespace {

// What reading the stream to its end gives: "M:<body>" per message, "X" per
// skipped frame (that says why), then "E".
QStringList readAll(std::string input)
{
    std::istringstream in(std::move(input));
    QStringList seen;
    std::string body;
    // No row holds anywhere near 100 frames, so a reader that keeps returning without reaching the
    // end shows up as "no end" in the comparison instead of looping forever.
    for (int guard = 0; guard < 100; ++guard) {
        // Declared inside the loop so that a reason left by one skipped frame cannot pass for the
        // reason of the next.
        std::string error;
        switch (MessageFraming::read(in, body, &error)) {
        case MessageFraming::ReadStatus::Message: seen << "M:" + QString::fromStdString(body); break;
        case MessageFraming::ReadStatus::Malformed: seen << (error.empty() ? "X without a reason" : "X"); break;
        case MessageFraming::ReadStatus::End: seen << "E"; return seen;
        }
    }
    seen << "no end";
    return seen;
}

} // namespace

class TestMessageFraming : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the raw bytes of a stream and the full list of what readAll() must see in it,
    // the closing "E" included.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("two messages back to back")
            << QByteArray("Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]")
            << QStringList{"M:{}", "M:[1]", "E"};
        // "क" is three bytes in UTF-8, and with its two quotes the body is 5 bytes long but only 3
        // characters.
        QTest::newRow("the length counts bytes, not characters")
            << QByteArray("Content-Length: 5\r\n\r\n\"क\"") << QStringList{"M:\"क\"", "E"};
        QTest::newRow("other headers, any case, bare line feeds")
            << QByteArray("content-type: application/vscode-jsonrpc; charset=utf-8\nCONTENT-LENGTH:  2 \n\n{}")
            << QStringList{"M:{}", "E"};
        // An empty header block is passed over without an "X", both before the first message and
        // after the last.
        QTest::newRow("blank lines between messages")
            << QByteArray("\r\n\r\nContent-Length: 2\r\n\r\n{}\r\n") << QStringList{"M:{}", "E"};
        // The header-like text is 18 bytes and its two line ends are 4 more, which makes 22. A
        // reader that looked for headers inside a body would stop too soon here.
        QTest::newRow("a body may hold line breaks and header-like text")
            << QByteArray("Content-Length: 22\r\n\r\nContent-Length: 99\r\n\r\n") << QStringList{"M:Content-Length: 99\r\n\r\n", "E"};
        QTest::newRow("empty body") << QByteArray("Content-Length: 0\r\n\r\n") << QStringList{"M:", "E"};
        QTest::newRow("no Content-Length: skipped, the next message is read")
            << QByteArray("Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}") << QStringList{"X", "M:{}", "E"};
        QTest::newRow("a length that is not a number")
            << QByteArray("Content-Length: 12x\r\n\r\nContent-Length: -1\r\n\r\nContent-Length: 2\r\n\r\n[]")
            << QStringList{"X", "X", "M:[]", "E"};
        QTest::newRow("an absurd length")
            << QByteArray("Content-Length: 99999999999999999999999\r\n\r\n") << QStringList{"X", "E"};
        // Ten bytes are promised and four arrive; the part that came must not be handed out as a
        // message.
        QTest::newRow("a body cut short is the end")
            << QByteArray("Content-Length: 10\r\n\r\n{\"a\"") << QStringList{"E"};
        QTest::newRow("headers cut short are the end") << QByteArray("Content-Length: 2\r\n") << QStringList{"E"};
        QTest::newRow("nothing at all") << QByteArray() << QStringList{"E"};
        // The long line has its own line end, so the length on the line after it still counts. In
        // the next row both share one line, and the frame is skipped.
        QTest::newRow("a huge header line is skipped")
            << QByteArray(100000, 'x') + "\r\nContent-Length: 2\r\n\r\n{}" << QStringList{"M:{}", "E"};
        QTest::newRow("a huge header line alone is no length")
            << QByteArray(100000, 'x') + "Content-Length: 2\r\n\r\n" << QStringList{"X", "E"};
        // The length of 1 takes only "{", so the next header line reads "}Content-Length: 3". The
        // length is still found there, and the reader is back in step.
        QTest::newRow("a length after stray bytes on its line: found again after a wrong length")
            << QByteArray("Content-Length: 1\r\n\r\n{}Content-Length: 3\r\n\r\n[1]") << QStringList{"M:{", "M:[1]", "E"};
        // 67108865 is 64 * 1024 * 1024 + 1, one byte over the limit. Since the stream ends before
        // the body does, the result is the end and not a skipped frame.
        QTest::newRow("a length over 64 MiB cut short is the end")
            << QByteArray("Content-Length: 67108865\r\n\r\n{}") << QStringList{"E"};
    }

    void reads()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, seen);
        QCOMPARE(readAll(input.toStdString()), seen);
    }

    // The body is really there this time, so the frame counts as skipped. The small message after
    // it can only be read if exactly kTooLong bytes were passed over.
    void skipsABodyOver64MiBUnread()
    {
        constexpr std::size_t kTooLong = (std::size_t{64} << 20) + 1;
        std::string input = "Content-Length: " + std::to_string(kTooLong) + "\r\n\r\n";
        input.append(kTooLong, 'x');
        input += "Content-Length: 2\r\n\r\n{}";
        QCOMPARE(readAll(std::move(input)), (QStringList{"X", "M:{}", "E"}));
    }

    // Each of the three code points in "नाम" takes 3 bytes, and the other six characters take one
    // each: 9 + 6 = 15. The same stream is then read back, this time without the optional error
    // argument.
    void writesWhatItReads()
    {
        std::stringstream stream;
        MessageFraming::write(stream, "{\"नाम\":1}");
        MessageFraming::write(stream, "");
        QCOMPARE(QString::fromStdString(stream.str()),
                 QString("Content-Length: 15\r\n\r\n{\"नाम\":1}Content-Length: 0\r\n\r\n"));
        std::string body;
        QCOMPARE(MessageFraming::read(stream, body), MessageFraming::ReadStatus::Message);
        QCOMPARE(body, std::string("{\"नाम\":1}"));
        QCOMPARE(MessageFraming::read(stream, body), MessageFraming::ReadStatus::Message);
        // `body` still held the first message before this read, so an empty message must clear it.
        QCOMPARE(body, std::string());
        QCOMPARE(MessageFraming::read(stream, body), MessageFraming::ReadStatus::End);
    }
};

QTEST_APPLESS_MAIN(TestMessageFraming)
#include "tst_message_framing.moc"
