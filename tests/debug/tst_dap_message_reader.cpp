/*
 * Feeds DapMessageReader with raw bytes in the framing of the Debug Adapter Protocol, a
 * Content-Length header, an empty line and a JSON body, and checks the objects that come out.
 * append() takes the bytes in pieces of any size, and takeMessages() hands over what is complete
 * while the rest waits for more bytes. frame() builds the input, and kinds() reduces the result to
 * the message types for short comparisons.
 */
#include "features/debug/dap_message_reader.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// An extra header has to bring its own line end. The body "[1, 2]" alone gives "Content-Length:
// 6", an empty line and the six bytes.
QByteArray frame(const QByteArray &body, const QByteArray &extraHeader = {})
{
    return extraHeader + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// In the raw string the \n stays two characters, which is the JSON escape for a line break.
const QByteArray devanagariBody = QStringLiteral(R"({"type":"event","event":"output","body":{"output":"नमस्ते संसार\n"}})").toUtf8();
const QByteArray plainBody = R"({"type":"response","request_seq":1,"success":true})";

QStringList kinds(const QList<QJsonObject> &messages)
{
    QStringList result;
    for (const QJsonObject &message : messages)
        result.append(message.value(QStringLiteral("type")).toString());
    return result;
}

} // namespace

class TstDapMessageReader : public QObject
{
    Q_OBJECT

private slots:
    void splitAnywhere_data();
    void splitAnywhere();
    void brokenFramesAreSkipped_data();
    void brokenFramesAreSkipped();
    void lengthCountsBytesNotCharacters();
};

// Two messages, one of them Devanagari (3 bytes a letter), cut into pieces
// of every size: the same two messages come out.
void TstDapMessageReader::splitAnywhere_data()
{
    QTest::addColumn<int>("pieceSize");
    // With 1 byte each header, line end and letter is cut apart. 1000 bytes are more than the
    // whole stream, so everything comes in one piece.
    for (const int size : {1, 2, 3, 7, 16, 64, 1000})
        QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size))) << size;
}

void TstDapMessageReader::splitAnywhere()
{
    QFETCH(int, pieceSize);
    const QByteArray stream = frame(devanagariBody) + frame(plainBody);
    DapMessageReader reader;
    QList<QJsonObject> messages;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize) {
        reader.append(stream.mid(at, pieceSize));
        // Taken after every piece, so the reader must keep its place across calls that give
        // nothing.
        messages += reader.takeMessages();
    }
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], QJsonDocument::fromJson(devanagariBody).object());
    QCOMPARE(messages[1], QJsonDocument::fromJson(plainBody).object());
    // Messages already taken do not come a second time.
    QVERIFY(reader.takeMessages().isEmpty());
}

void TstDapMessageReader::brokenFramesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("types");
    const QStringList response{QStringLiteral("response")};
    QTest::newRow("other header fields, any case")
        << frame(plainBody, "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n").replace("Content-Length",
                                                                                                   "content-length")
        << response;
    // Without a usable length the reader drops the header up to its empty line and finds the next
    // frame right after it.
    QTest::newRow("header without a length") << QByteArray("X-Nothing: 1\r\n\r\n") + frame(plainBody) << response;
    QTest::newRow("length that is no number") << QByteArray("Content-Length: abc\r\n\r\n") + frame(plainBody)
                                              << response;
    // The length is good here, so exactly the 9 bytes of the body are skipped.
    QTest::newRow("body that is not JSON") << frame("{not json") + frame(plainBody) << response;
    // This is valid JSON, but a message has to be an object.
    QTest::newRow("body that is an array") << frame("[1, 2]") + frame(plainBody) << response;
    QTest::newRow("three in one piece") << frame(plainBody) + frame(devanagariBody) + frame(plainBody)
                                        << QStringList{QStringLiteral("response"), QStringLiteral("event"),
                                                       QStringLiteral("response")};
}

void TstDapMessageReader::brokenFramesAreSkipped()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, types);
    DapMessageReader reader;
    reader.append(stream);
    QCOMPARE(kinds(reader.takeMessages()), types);
}

// A reader counting characters would take the message as complete once as
// many bytes as it has characters had come.
void TstDapMessageReader::lengthCountsBytesNotCharacters()
{
    const QByteArray whole = frame(devanagariBody);
    // Each of the 11 Devanagari characters takes 3 bytes in UTF-8 but counts once in a QString,
    // which makes a difference of 22.
    const qsizetype missing = devanagariBody.size() - QString::fromUtf8(devanagariBody).size();
    QVERIFY(missing > 0);
    DapMessageReader reader;
    // The header and all but the last 22 bytes of the body: as many bytes as the body has
    // characters.
    reader.append(whole.first(whole.size() - missing));
    QVERIFY(reader.takeMessages().isEmpty());
    reader.append(whole.last(missing));
    QCOMPARE(reader.takeMessages().size(), 1);
}

QTEST_GUILESS_MAIN(TstDapMessageReader)
#include "tst_dap_message_reader.moc"
