// `tarvik lsp` over real pipes: the life cycle, errors published after every
// change (the same as `tarvik build` reports, with exact UTF-16 ranges),
// incremental edits that break and repair a program, completion, hover,
// definition, the outline, and file URIs in their various spellings.
//
// Sources in the tables mark places with three characters that are removed
// before use: ‸ is the caret, «…» a range expected in the answer.

#include "lsp_client.h"
#include "tarvik_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Drives a language server process through a test client: initialize, open a document by
// notification, send requests at a marked caret, and compare the JSON replies. unmark() turns the
// marked sources into plain text plus the caret and the expected ranges, so tables show places
// instead of numbers. Diagnostics are awaited per URI and version and compared with a separate run
// of the build command. Most tests start a server of their own, so documents and client
// capabilities do not leak from one row to the next.
const QString kUri = QStringLiteral("file:///tmp/%E0%A4%95/prog.tvk");
// A second document, opened beside the first so that a bad edit can be aimed at it while the first
// must go on giving right answers.
const QString kOtherUri = QStringLiteral("file:///tmp/other.tvk");

// A source with its marks taken out.
struct Marked {
    QString text;
    // Stays an empty object when the source has no caret mark.
    QJsonObject caret;
    // In the order of the closing marks, which is the order in which errors and definitions are
    // expected.
    QJsonArray ranges;
};

QJsonObject position(int line, int character)
{
    // Both numbers start at 0, and characters are UTF-16 code units, as the protocol counts them;
    // build messages start at 1.
    return QJsonObject{{"line", line}, {"character", character}};
}

QJsonObject range(int startLine, int startCharacter, int endLine, int endCharacter)
{
    return QJsonObject{{"start", position(startLine, startCharacter)}, {"end", position(endLine, endCharacter)}};
}

Marked unmark(const QString& source)
{
    // Marks do not advance the position, so every place refers to the cleaned text. "लेख क «ख»"
    // becomes "लेख क ख" with one range from character 6 to 7. Walking over QChar units makes 😀
    // count as two, as the protocol requires.
    Marked marked;
    int line = 0;
    int character = 0;
    int previousLineLength = 0;
    // A single open range is remembered, so marked ranges cannot be nested.
    QJsonObject start;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'‸') {
            marked.caret = position(line, character);
        } else if (c == u'«') {
            start = position(line, character);
        } else if (c == u'»') {
            // A marked line break ends one character past its line's end.
            const bool afterBreak = i > 0 && source[i - 1] == u'\n';
            const QJsonObject end = afterBreak ? position(line - 1, previousLineLength + 1) : position(line, character);
            marked.ranges.append(QJsonObject{{"start", start}, {"end", end}});
        } else {
            marked.text += c;
            if (c == u'\n') {
                previousLineLength = character;
                ++line;
                character = 0;
            } else {
                ++character;
            }
        }
    }
    return marked;
}

QJsonObject textDocument(const QString& uri = kUri)
{
    return QJsonObject{{"uri", uri}};
}

QJsonObject atCaret(const Marked& marked, const QString& uri = kUri)
{
    return QJsonObject{{"textDocument", textDocument(uri)}, {"position", marked.caret}};
}

void open(LspClient& client, const QString& text, const QString& uri = kUri, int version = 1)
{
    // This is a notification, so there is no reply to wait for. Tests go on with a request or wait
    // for the diagnostics of this version.
    client.notify("textDocument/didOpen",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"languageId", "tarvik"},
                                                            {"version", version}, {"text", text}}}});
}

QJsonObject change(int startLine, int startCharacter, int endLine, int endCharacter, const QString& text)
{
    return QJsonObject{{"range", range(startLine, startCharacter, endLine, endCharacter)}, {"text", text}};
}

// "LINE:COLUMN: message" lines, as `tarvik build` prints them (without the
// file name), from published diagnostics.
QStringList asBuildLines(const QJsonArray& diagnostics)
{
    QStringList lines;
    for (const QJsonValue& diagnostic : diagnostics) {
        const QJsonObject start = diagnostic["range"]["start"].toObject();
        // Adds 1 to line and character to get from the protocol's counting to that of the build
        // messages.
        lines << QString("%1:%2: %3").arg(start["line"].toInt() + 1).arg(start["character"].toInt() + 1)
                     .arg(diagnostic["message"].toString());
    }
    return lines;
}

QStringList buildLines(const QString& text)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("prog.tvk"));
    if (!file.open(QIODevice::WriteOnly))
        return {"cannot write"};
    file.write(text.toUtf8());
    file.close();
    const TarvikResult result = runTarvik({"build", "prog.tvk"}, dir.path());
    // The output ends with a line feed, and skipping empty parts drops the empty piece after it,
    // so a clean build yields an empty list.
    QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(0, QStringLiteral("prog.tvk:").size());
    return lines;
}

// Checks published diagnostics against the marked text: the ranges, the
// messages, the severity and the source, and the same errors from `tarvik build`.
void compareDiagnostics(const QJsonArray& diagnostics, const Marked& expected, const QStringList& messages)
{
    // The sizes are compared first because the loop indexes messages and ranges by the same
    // number. A failed QCOMPARE returns from this helper alone; a caller that continues afterwards
    // has to ask QTest whether the test has failed.
    QCOMPARE(diagnostics.size(), messages.size());
    for (qsizetype i = 0; i < diagnostics.size(); ++i) {
        const QJsonObject diagnostic = diagnostics[i].toObject();
        QCOMPARE(diagnostic["message"].toString(), messages[i]);
        QCOMPARE(diagnostic["range"].toObject(), expected.ranges[i].toObject());
        // Severity 1 is Error in the protocol.
        QCOMPARE(diagnostic["severity"].toInt(), 1);
        QCOMPARE(diagnostic["source"].toString(), QString("tarvik"));
    }
    // The editor counts a byte-order mark as a character; `tarvik build` does not.
    if (!expected.text.startsWith(QChar(0xFEFF)))
        QCOMPARE(asBuildLines(diagnostics), buildLines(expected.text));
}

int errorCode(const QJsonObject& reply)
{
    // A reply without an error gives 0, because absent JSON members convert to 0; the tables use 0
    // in the same sense.
    return reply["error"].toObject()["code"].toInt();
}

QStringList labels(const QJsonObject& reply)
{
    QStringList names;
    for (const QJsonValue& item : reply["result"]["items"].toArray())
        names << item["label"].toString();
    return names;
}

QJsonObject itemNamed(const QJsonObject& reply, const QString& label)
{
    for (const QJsonValue& item : reply["result"]["items"].toArray()) {
        if (item["label"] == label)
            return item.toObject();
    }
    // An empty object makes the caller's comparison fail and show that the label was not offered.
    return {};
}

// One didChange notification and the state expected after it. The changes in the array are applied
// one after another, each to the text left by the one before.
struct EditStep {
    QJsonArray changes;
    QString expected; // the text after the step, with the error ranges marked
    QStringList messages;
};

} // namespace

// QTest stores column values as QVariant data, which needs this declaration for a custom type. It
// has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(QList<EditStep>)

class TestLsp : public QObject {
    Q_OBJECT

private slots:
    // ---- Life cycle -----------------------------------------------------------

    void initializeAnnouncesCapabilities()
    {
        LspClient client;
        QVERIFY(client.started());
        const QJsonObject reply = client.initialize();
        // The whole object is compared, so announcing one more capability means changing this test
        // too. The value 2 under "change" stands for incremental synchronization.
        const QJsonObject expected = QJsonDocument::fromJson(R"({
            "positionEncoding": "utf-16",
            "textDocumentSync": {"openClose": true, "change": 2},
            "completionProvider": {"triggerCharacters": ["."], "resolveProvider": false},
            "hoverProvider": true,
            "definitionProvider": true,
            "documentSymbolProvider": true})").object();
        QCOMPARE(reply["result"]["capabilities"].toObject(), expected);
        QCOMPARE(reply["result"]["serverInfo"]["name"].toString(), QString("tarvik"));
        // A second initialize is an invalid request, code -32600.
        QCOMPARE(errorCode(client.request("initialize", QJsonObject{})), -32600);
    }

    void startsOnlyWithoutOtherArguments()
    {
        QTemporaryDir workDir;
        const TarvikResult result = runTarvik({"lsp", "prog.tvk"}, workDir.path());
        QCOMPARE(result.err, QString("प्रयोग: tarvik build FILE | tarvik run FILE | tarvik debug | tarvik lsp\n"));
        QCOMPARE(result.exitCode, 2);
        // Editors' clients may add --stdio; with no input the server just ends.
        const TarvikResult stdio = runTarvik({"lsp", "--stdio"}, workDir.path());
        // No shutdown request came before the input ended, so the exit code is 1, as in the table
        // of endings below.
        QVERIFY(stdio.finishedNormally);
        QCOMPARE(stdio.exitCode, 1);
        QCOMPARE(stdio.out, QString());
    }

    void requestsBeforeInitializeAreRefused()
    {
        LspClient client;
        QVERIFY(client.started());
        open(client, "लेख 1 1"); // ignored: not initialized yet
        // -32002 is the protocol's code for a server that has not been initialized.
        QCOMPARE(errorCode(client.request("textDocument/hover", atCaret(unmark("‸")))), -32002);
        client.initialize();
        // A null result shows that the didOpen sent before initialize was dropped and not kept for
        // later. No diagnostics may have come for it either, although its text has an error.
        QCOMPARE(client.request("textDocument/documentSymbol", QJsonObject{{"textDocument", textDocument()}})["result"],
                 QJsonValue());
        QVERIFY(client.notifications().isEmpty());
    }

    void answersUnknownRequestsWithMethodNotFound()
    {
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        // Two notifications the server need not act on. JSON-RPC forbids answering a notification,
        // even with an error, and the empty takeReplies() at the end checks that.
        client.notify("workspace/didChangeConfiguration", QJsonObject{});
        client.notify("$/cancelRequest", QJsonObject{{"id", 1}});
        // Built by hand to use a text as the id; it has to come back as the same text, Devanagari
        // included, or the client could not match the reply.
        client.send(QJsonObject{{"jsonrpc", "2.0"}, {"id", "ऐ-१"}, {"method", "textDocument/rename"}, {"params", QJsonObject{}}});
        const QJsonObject reply = client.replyTo("ऐ-१");
        QCOMPARE(reply["error"]["code"].toInt(), -32601);
        QCOMPARE(reply["id"].toString(), QString("ऐ-१"));
        QCOMPARE(client.request("shutdown")["result"], QJsonValue());
        QVERIFY(client.takeReplies().isEmpty());
    }

    void survivesMalformedInput_data()
    {
        const auto framed = [](const QByteArray& body) {
            // Content-Length counts bytes, and a QByteArray's size is in bytes, so bodies with
            // Devanagari or invalid bytes are framed correctly.
            return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("errorCode"); // of the reply with a null id; 0 for none
        // -32700 is a parse error: the body is not JSON at all. The rows with -32600 hold readable
        // JSON that is not a valid request.
        QTest::newRow("invalid JSON") << framed("{\"id\": 1,") << -32700;
        QTest::newRow("a JSON array") << framed("[]") << -32600;
        QTest::newRow("no method") << framed("{\"params\": {}}") << -32600;
        QTest::newRow("an id that is an object") << framed("{\"id\": {}, \"method\": \"textDocument/hover\"}")
                                                 << -32600;
        // The bad bytes do not make the JSON unreadable. The body is taken as a text, and what is
        // refused is a message that is not an object.
        QTest::newRow("bytes that are not UTF-8") << framed("\"\xFF\xFE\"") << -32600;
        // A header block without a usable length has no body to skip. The server must drop it and
        // find the next header in step, which the hover request after it proves.
        QTest::newRow("no Content-Length") << QByteArray("Content-Type: x\r\n\r\n") << 0;
        QTest::newRow("a length that is not a number") << QByteArray("Content-Length: many\r\n\r\n") << 0;
        QTest::newRow("params of the wrong shape")
            << framed(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"contentChanges":5,"textDocument":7}})")
            << 0;
        // Mixes a negative line, a character of 1e300, a line beyond 32 bits and a text where a
        // number belongs. It targets the second document, so the hover that follows still finds
        // the first one unchanged.
        QTest::newRow("an edit far outside the text")
            << framed(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")"
                      + kOtherUri.toUtf8()
                      + R"(","version":2},"contentChanges":[{"range":{"start":{"line":-5,"character":1e300},)"
                        R"("end":{"line":99999999999,"character":"x"}},"text":""}]}})")
            << 0;
    }

    void survivesMalformedInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, errorCode);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, "लेख 1");
        open(client, "लेख 2", kOtherUri);
        client.sendRaw(input);
        // This reply shows that the server is still running and reading in step. Whatever else it
        // answered is then looked at through takeReplies().
        const QJsonObject reply = client.request("textDocument/hover", atCaret(unmark("ले‸ख 1")));
        QVERIFY(reply["result"]["contents"]["value"].toString().startsWith("(भित्री कार्य) लेख"));
        const QList<QJsonObject> others = client.takeReplies();
        if (errorCode == 0) {
            QVERIFY(others.isEmpty());
        } else {
            QCOMPARE(others.size(), 1);
            QCOMPARE(others[0]["error"]["code"].toInt(), errorCode);
            // The id is null because the server could not take a usable one from the message.
            QVERIFY(others[0]["id"].isNull());
        }
    }

    void ends_data()
    {
        // The four rows show that the exit code depends on whether shutdown was requested, not on
        // whether an exit notification or the end of input stops the server.
        QTest::addColumn<bool>("shutDown");
        QTest::addColumn<bool>("exitNotification");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("exit after shutdown") << true << true << 0;
        QTest::newRow("exit without shutdown") << false << true << 1;
        QTest::newRow("end of input after shutdown") << true << false << 0;
        QTest::newRow("end of input without shutdown") << false << false << 1;
    }

    void ends()
    {
        QFETCH(bool, shutDown);
        QFETCH(bool, exitNotification);
        QFETCH(int, exitCode);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, "लेख 1");
        if (shutDown) {
            QCOMPARE(client.request("shutdown")["result"], QJsonValue());
            // After shutdown, further requests are refused as invalid, though the process still
            // runs until exit or the end of input.
            QCOMPARE(errorCode(client.request("textDocument/hover", atCaret(unmark("‸")))), -32600);
        }
        if (exitNotification)
            client.notify("exit", QJsonValue());
        else
            client.closeInput();
        QCOMPARE(client.waitForExit(), exitCode);
    }

    void endsOnInputCutInsideAMessage()
    {
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        // The header promises 500 bytes and far fewer follow. With the input closed the server has
        // to stop waiting for the rest and end with 1.
        client.sendRaw("Content-Length: 500\r\n\r\n{\"jsonrpc\": \"2.0\", \"method\": \"textDocument/didOpen\"");
        client.closeInput();
        QCOMPARE(client.waitForExit(), 1);
    }

    // ---- Diagnostics ----------------------------------------------------------

    void publishesBuildErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a valid program") << "राख क = 1\nलेख क" << QStringList();
        QTest::newRow("the unexpected word is marked")
            << "लेख क «ख»" << QStringList{"लाइनको अन्त्य अपेक्षित थियो, तर 'ख' भेटियो"};
        // $ is at character 13 because 😀 takes two UTF-16 units; counted in code points it would
        // be 12, and an editor would underline the wrong place.
        QTest::newRow("a character after a surrogate pair")
            << "राख क = \"😀\" «$»" << QStringList{"अनपेक्षित वर्ण '$'"};
        QTest::newRow("a missing expression marks the line break")
            << "राख क = «\n»लेख 1" << QStringList{"अभिव्यक्ति अपेक्षित थियो, तर लाइनको अन्त्य भेटियो"};
        // Nothing is left to mark at the end of the file, so the range starts and ends at the same
        // position.
        QTest::newRow("at the end of the file the mark is empty")
            << "लेख 1 +«»" << QStringList{"अभिव्यक्ति अपेक्षित थियो, तर फाइलको अन्त्य भेटियो"};
        QTest::newRow("a whole number token")
            << "राख क = «१.२.३»" << QStringList{"अमान्य संख्या: १.२.३"};
        // A text may run over several lines, so an open one reaches to the end of the file. The
        // mark stops at the first line's end to keep the rest of the program from being
        // underlined, and the next line gives no error of its own.
        QTest::newRow("an unclosed text is marked to its line's end")
            << "लेख «\"अधुरो पाठ»\nलेख 2" << QStringList{"पाठ बन्द भएको छैन: अन्तिम उद्धरण चिह्न भेटिएन"};
        QTest::newRow("a missing अन्त्य marks the opening word")
            << "«यदि» सत्य\n    लेख 1" << QStringList{"'यदि' को 'अन्त्य' भेटिएन"};
        QTest::newRow("an unknown class after नयाँ marks both words")
            << "राख क = «नयाँ मान्छे»()" << QStringList{"प्रकार 'मान्छे' परिभाषित छैन"};
        QTest::newRow("a type that is not defined")
            << "«मान्छे» क = 1" << QStringList{"प्रकार 'मान्छे' परिभाषित छैन"};
        QTest::newRow("a glued comment mark is one character")
            << "«#»टिप्पणी" << QStringList{"टिप्पणीको '#' पछि खाली ठाउँ चाहिन्छ"};
        // A repeated name, a फर्काऊ outside a function and a syntax error are different kinds of
        // mistakes, yet they must arrive as one list sorted by place.
        QTest::newRow("several errors in source order")
            << "कार्य च()\nअन्त्य\nकार्य «च»()\nअन्त्य\n«फर्काऊ» 1\nलेख 1 «2»"
            << QStringList{"'च' नाम पहिले नै परिभाषित छ", "'फर्काऊ' कार्य भित्र मात्र प्रयोग गर्न सकिन्छ",
                           "लाइनको अन्त्य अपेक्षित थियो, तर '2' भेटियो"};
        // The mark of the open text ends before the carriage return, which belongs to the line end
        // and not to the line.
        QTest::newRow("CR LF line ends")
            << "लेख 1 «1»\r\nलेख «\"अधुरो»\r\n" << QStringList{"लाइनको अन्त्य अपेक्षित थियो, तर '1' भेटियो",
                                                          "पाठ बन्द भएको छैन: अन्तिम उद्धरण चिह्न भेटिएन"};
        QTest::newRow("a byte-order mark counts as a character")
            << QString(QChar(0xFEFF)) + "लेख 1 «1»" << QStringList{"लाइनको अन्त्य अपेक्षित थियो, तर '1' भेटियो"};
    }

    void publishesBuildErrors()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, messages);
        const Marked expected = unmark(source);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        // Version 7 instead of the default 1 shows that the published version is the one the
        // client sent and not a count kept by the server.
        open(client, expected.text, kUri, 7);
        compareDiagnostics(client.diagnosticsFor(kUri, 7), expected, messages);
    }

    void breaksAndRepairsWithIncrementalEdits_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QList<EditStep>>("steps");
        // The bracket is character 5 of the first line, after the three units of लेख, the opening
        // bracket and 1. Its removal moves the error to the line break, and the second step has to
        // bring back an empty list.
        QTest::newRow("delete a bracket, then put it back")
            << "लेख(1)\nलेख(2)\n"
            << QList<EditStep>{
                   {{change(0, 5, 0, 6, "")}, "लेख(1«\n»लेख(2)\n", {"')' अपेक्षित थियो, तर लाइनको अन्त्य भेटियो"}},
                   {{change(0, 5, 0, 5, ")")}, "लेख(1)\nलेख(2)\n", {}}};
        // Follows a user typing: the dot alone is an error at the end of the file. व.ना names no
        // declared field and still gives no error, so unknown members are not reported by the
        // build.
        QTest::newRow("type a member name after the dot")
            << "प्रकार क\n    राख नाम\nअन्त्य\nराख व = नयाँ क()\n"
            << QList<EditStep>{
                   {{change(4, 0, 4, 0, "लेख व.")}, "प्रकार क\n    राख नाम\nअन्त्य\nराख व = नयाँ क()\nलेख व.«»",
                    {"सदस्यको नाम अपेक्षित थियो, तर फाइलको अन्त्य भेटियो"}},
                   {{change(4, 6, 4, 6, "ना")}, "प्रकार क\n    राख नाम\nअन्त्य\nराख व = नयाँ क()\nलेख व.ना", {}},
                   {{change(4, 8, 4, 8, "म")}, "प्रकार क\n    राख नाम\nअन्त्य\nराख व = नयाँ क()\nलेख व.नाम", {}}};
        // + is at character 9: the emoji fills 5 and 6. A server that counted code points would
        // replace the 1 instead, and the second step would not restore the text.
        QTest::newRow("edits after a surrogate pair land on the right character")
            << "लेख \"😀\" + 1"
            << QList<EditStep>{
                   {{change(0, 9, 0, 10, "$")}, "लेख \"😀\" «$» «1»",
                    {"अनपेक्षित वर्ण '$'", "लाइनको अन्त्य अपेक्षित थियो, तर '1' भेटियो"}},
                   {{change(0, 9, 0, 10, "+")}, "लेख \"😀\" + 1", {}}};
        QTest::newRow("several changes of one notification apply in order")
            << "राख क = 1\n"
            << QList<EditStep>{{{change(0, 9, 0, 9, "\nलेख क"), change(1, 5, 1, 5, " ख")},
                                "राख क = 1\nलेख क «ख»\n",
                                {"लाइनको अन्त्य अपेक्षित थियो, तर 'ख' भेटियो"}}};
        QTest::newRow("a change without a range replaces the text")
            << "लेख 1"
            << QList<EditStep>{{{QJsonObject{{"text", "लेख )"}}}, "लेख «)»",
                                {"अभिव्यक्ति अपेक्षित थियो, तर ')' भेटियो"}}};
        QTest::newRow("deleting a line break joins two lines")
            << "कार्य च()\n    लेख 1\nअन्त्य\n"
            << QList<EditStep>{{{change(0, 9, 1, 4, "")}, "कार्य च()«लेख» 1\nअन्त्य\n",
                                {"लाइनको अन्त्य अपेक्षित थियो, तर 'लेख' भेटियो"}},
                               {{change(0, 9, 0, 9, "\n")}, "कार्य च()\nलेख 1\nअन्त्य\n", {}}};
    }

    void breaksAndRepairsWithIncrementalEdits()
    {
        QFETCH(QString, initial);
        QFETCH(QList<EditStep>, steps);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, initial);
        // The starting text must be free of errors, so that those after the first step come from
        // the edit.
        QCOMPARE(client.diagnosticsFor(kUri, 1), QJsonArray());
        int version = 1;
        for (const EditStep& step : steps) {
            ++version;
            client.notify("textDocument/didChange",
                          QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"version", version}}},
                                      {"contentChanges", step.changes}});
            compareDiagnostics(client.diagnosticsFor(kUri, version), unmark(step.expected), step.messages);
            // A failed comparison inside the helper leaves only the helper. Without this the later
            // steps would run on a state already known to be wrong and bury the first failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void closingClearsDiagnostics()
    {
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, "लेख 1 1");
        QCOMPARE(client.diagnosticsFor(kUri, 1).size(), 1);
        client.notify("textDocument/didClose", QJsonObject{{"textDocument", textDocument()}});
        // Gives the server a request to answer after didClose, so that what it published for the
        // close has arrived before the notifications are read.
        client.request("shutdown");
        // value(0) gives an empty object when nothing arrived, so the comparisons fail instead of
        // reading past the end of the list.
        const QJsonObject cleared = client.notifications().value(0);
        QCOMPARE(cleared["method"].toString(), QString("textDocument/publishDiagnostics"));
        // The empty list is what removes the old marks in an editor, and the message carries no
        // version, since the document is no longer open.
        QCOMPARE(cleared["params"].toObject(), (QJsonObject{{"uri", kUri}, {"diagnostics", QJsonArray()}}));
    }

    // ---- Completion -----------------------------------------------------------

    void completes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Variables of the function count from their declaration on, so पछि is left out, while
        // functions and classes are offered even when they are defined further down.
        QTest::newRow("names in scope inside a function")
            << "राख संसार = 1\nकार्य जोड(पूर्णाङ्क क, ख)\n    राख योग = क + ख\n    लेख ‸\n    राख पछि = 2\nअन्त्य\n"
               "कार्य अर्को()\n    राख भित्री = 1\nअन्त्य\nप्रकार बिन्दु\nअन्त्य"
            << QStringList{"योग", "क", "ख", "संसार", "जोड", "अर्को", "बिन्दु", "लम्बाइ", "पूर्णाङ्क", "यदि", "फर्काऊ"}
            << QStringList{"पछि", "भित्री", "आयात"};
        // The declared type कुकुर leads to its own members and on to those of जनावर. उमेर is
        // private and the caret is outside the class, so it is not offered.
        QTest::newRow("members after the dot through a declared type")
            << "प्रकार जनावर\n    पाठ नाम\n    निजी पूर्णाङ्क उमेर\n    कार्य बोल()\n    अन्त्य\nअन्त्य\n"
               "प्रकार कुकुर : जनावर\n    पाठ जात\n    कार्य भुक()\n    अन्त्य\nअन्त्य\n"
               "कुकुर टमी = नयाँ कुकुर()\nटमी.‸"
            << QStringList{"भुक", "जात", "नाम", "बोल"} << QStringList{"उमेर", "टमी", "लम्बाइ", "यदि"};
        // मौज्दात is offered although it does not begin with ज: narrowing the list by what has
        // been typed is left to the editor.
        QTest::newRow("members after the dot through नयाँ, with a word begun")
            << "प्रकार खाता\n    दशमलव मौज्दात\n    कार्य जम्मा(रकम)\n    अन्त्य\nअन्त्य\n"
               "कार्य मुख्य()\n    राख मेरो = नयाँ खाता()\n    मेरो.ज‸\nअन्त्य"
            << QStringList{"मौज्दात", "जम्मा"} << QStringList{"मेरो", "मुख्य"};
        QTest::newRow("private members through यो")
            << "प्रकार खाता\n    निजी दशमलव मौज्दात\n    कार्य जम्मा(रकम)\n        यो.‸\n    अन्त्य\nअन्त्य"
            << QStringList{"मौज्दात", "जम्मा"} << QStringList{"रकम"};
        // Each link is resolved through its declared type: यो is व्यक्ति, its field घर is a
        // ठेगाना, and that class has सहर. The members of व्यक्ति itself must not show up again.
        QTest::newRow("a chain of fields")
            << "प्रकार ठेगाना\n    पाठ सहर\nअन्त्य\nप्रकार व्यक्ति\n    ठेगाना घर\n    कार्य छाप()\n"
               "        लेख यो.घर.‸\n    अन्त्य\nअन्त्य"
            << QStringList{"सहर"} << QStringList{"घर", "छाप"};
        // The parameter has no type, so its class cannot be known; offering the members of all
        // classes is more use than offering none.
        QTest::newRow("an object of unknown class: the members of every class")
            << "प्रकार क\n    राख नाम\nअन्त्य\nप्रकार ख\n    कार्य बोल()\n    अन्त्य\nअन्त्य\n"
               "कार्य छाप(वस्तु)\n    वस्तु.‸\nअन्त्य"
            << QStringList{"नाम", "बोल"} << QStringList{"वस्तु", "यदि"};
        // Unlike an untyped parameter, सङ्ख्या is known to hold a number, so the members of all
        // classes would be wrong here.
        QTest::newRow("a number has no members")
            << "प्रकार क\n    राख नाम\nअन्त्य\nराख सङ्ख्या = 5\nसङ्ख्या.‸" << QStringList() << QStringList{"नाम"};
        // The built-in types are left out because नयाँ makes objects of classes; after -> they are
        // offered along with the classes.
        QTest::newRow("after नयाँ: the classes")
            << "प्रकार कुकुर\nअन्त्य\nराख क = नयाँ ‸" << QStringList{"कुकुर"}
            << QStringList{"पूर्णाङ्क", "लम्बाइ", "यदि", "क"};
        QTest::newRow("after ->: the types")
            << "प्रकार कुकुर\nअन्त्य\nकार्य च() -> ‸" << QStringList{"कुकुर", "पूर्णाङ्क", "पाठ"}
            << QStringList{"लम्बाइ", "यदि", "च"};
        QTest::newRow("inside a text: nothing") << "लेख \"नमस्ते ‸\"" << QStringList() << QStringList{"लेख"};
        // The text has no closing quote yet, which is the usual state while typing, and must still
        // count as a text.
        QTest::newRow("inside an unclosed text at the end: nothing")
            << "लेख \"नमस्ते ‸" << QStringList() << QStringList{"लेख"};
        QTest::newRow("inside a comment: nothing") << "लेख 1 # टिप्पणी ‸" << QStringList() << QStringList{"लेख"};
        QTest::newRow("inside a block comment: nothing")
            << "#* टिप्पणी\n ‸ *#" << QStringList() << QStringList{"लेख"};
        QTest::newRow("after a closed block comment") << "#* टिप्पणी *# ‸" << QStringList{"लेख", "यदि"}
                                                      << QStringList();
        QTest::newRow("right after a closing quote") << "राख क = 1\nलेख \"क\" + ‸" << QStringList{"क"}
                                                     << QStringList();
    }

    void completes()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const Marked marked = unmark(source);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, marked.text);
        const QJsonObject reply = client.request("textDocument/completion", atCaret(marked));
        QCOMPARE(reply["result"]["isIncomplete"], QJsonValue(false));
        const QStringList offered = labels(reply);
        for (const QString& label : present)
            QVERIFY2(offered.contains(label), qPrintable(label + " missing from: " + offered.join(' ')));
        for (const QString& label : absent)
            QVERIFY2(!offered.contains(label), qPrintable(label + " offered: " + offered.join(' ')));
        // With nothing to be present, the list has to be entirely empty; the label in the absent
        // column is then just an example.
        if (present.isEmpty())
            QCOMPARE(offered, QStringList());
        // A set drops duplicates, so equal sizes mean that no label was offered twice.
        QCOMPARE(offered.size(), QSet<QString>(offered.begin(), offered.end()).size());
    }

    void completionItemsCarryKindDetailAndEdit()
    {
        const Marked marked = unmark("कार्य जोड(पूर्णाङ्क क, ख) -> पूर्णाङ्क\n    फर्काऊ क\nअन्त्य\n"
                                     "राख क😀ख = 1\nलेख क😀‸");
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, marked.text);
        const QJsonObject reply = client.request("textDocument/completion", atCaret(marked));
        // The word before the caret starts at character 4 and takes three units, one for क and two
        // for 😀, so the edit replaces 4 to 7. A range cut inside the pair would leave half a
        // character behind.
        const QJsonObject replaced = range(4, 4, 4, 7);
        // The whole item is compared, which also shows that a variable without a type has no
        // detail. The digit leading sortText ranks the groups in an editor's list: 1 for the
        // program's names, 2 for built-ins, 4 for keywords.
        QCOMPARE(itemNamed(reply, "क😀ख"),
                 (QJsonObject{{"label", "क😀ख"}, {"kind", 6}, {"sortText", "1क😀ख"},
                              {"textEdit", QJsonObject{{"range", replaced}, {"newText", "क😀ख"}}}}));
        QCOMPARE(itemNamed(reply, "जोड"),
                 (QJsonObject{{"label", "जोड"}, {"kind", 3}, {"detail", "(पूर्णाङ्क क, ख) -> पूर्णाङ्क"},
                              {"sortText", "1जोड"}, {"textEdit", QJsonObject{{"range", replaced}, {"newText", "जोड"}}}}));
        const QJsonObject builtin = itemNamed(reply, "लम्बाइ");
        QCOMPARE(builtin["kind"].toInt(), 3);
        QCOMPARE(builtin["detail"].toString(), QString("(संग्रह)"));
        QCOMPARE(builtin["documentation"].toString(), QString("सूची वा नक्साका वस्तुहरूको, वा पाठका अक्षरहरूको संख्या दिन्छ।"));
        QCOMPARE(builtin["sortText"].toString(), QString("2लम्बाइ"));
        QCOMPARE(itemNamed(reply, "पूर्णाङ्क")["kind"].toInt(), 7);
        QCOMPARE(itemNamed(reply, "पूर्णाङ्क")["detail"].toString(), QString("मूल प्रकार"));
        // The kinds are protocol numbers: 14 is a keyword, 7 a class, 6 a variable and 3 a
        // function.
        QCOMPARE(itemNamed(reply, "जबसम्म")["kind"].toInt(), 14);
        QCOMPARE(itemNamed(reply, "जबसम्म")["sortText"].toString(), QString("4जबसम्म"));
    }

    void completionListCarriesTheEditRangeOnceWhenTheClientTakesDefaults()
    {
        const Marked marked = unmark("राख गन्ती = 1\nलेख «ग‸»");
        LspClient client;
        QVERIFY(client.started());
        // The client announces that it understands a default edit range for the whole list.
        // Without this the range is repeated in each item's textEdit, as the test before shows.
        client.initialize(QJsonObject{
            {"textDocument",
             QJsonObject{{"completion",
                          QJsonObject{{"completionList", QJsonObject{{"itemDefaults", QJsonArray{"editRange"}}}}}}}}});
        open(client, marked.text);
        const QJsonObject reply = client.request("textDocument/completion", atCaret(marked));
        QCOMPARE(reply["result"]["itemDefaults"].toObject(), (QJsonObject{{"editRange", marked.ranges[0]}}));
        // Exact equality proves that the item has no textEdit of its own, which is the saving this
        // form is for.
        QCOMPARE(itemNamed(reply, "गन्ती"), (QJsonObject{{"label", "गन्ती"}, {"kind", 6}, {"sortText", "1गन्ती"}}));
    }

    // ---- Hover ----------------------------------------------------------------

    void hovers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown"); // empty: no hover
        QTest::newRow("a typed variable") << "पूर्णाङ्क गन्ती = 1\nलेख गन‸्ती" << "(चल) गन्ती: पूर्णाङ्क";
        QTest::newRow("a constant") << "स्थिर दशमलव पाइ = 3.14\nलेख पा‸इ" << "(स्थिर) पाइ: दशमलव";
        QTest::newRow("a local without a type")
            << "कार्य च()\n    राख योग = 1\n    लेख यो‸ग\nअन्त्य" << "(स्थानीय चल) योग";
        QTest::newRow("a parameter") << "कार्य च(पाठ ना‸म)\nअन्त्य" << "(प्यारामिटर) नाम: पाठ";
        QTest::newRow("a function with its parameters")
            << "कार्य जोड(पूर्णाङ्क क, ख) -> पूर्णाङ्क\n    फर्काऊ क\nअन्त्य\nलेख जो‸ड(1, 2)"
            << "(कार्य) जोड(पूर्णाङ्क क, ख) -> पूर्णाङ्क";
        QTest::newRow("a class with its parent")
            << "प्रकार जनावर\nअन्त्य\nप्रकार कुकुर : जनावर\nअन्त्य\nराख क = नयाँ कु‸कुर()" << "(प्रकार) कुकुर : जनावर";
        QTest::newRow("an inherited method")
            << "प्रकार जनावर\n    कार्य बोल() -> पाठ\n        फर्काऊ \"...\"\n    अन्त्य\nअन्त्य\n"
               "प्रकार कुकुर : जनावर\nअन्त्य\nराख क = नयाँ कुकुर()\nलेख क.बो‸ल()"
            << "(कार्य) जनावर.बोल() -> पाठ";
        QTest::newRow("a private field through यो")
            << "प्रकार खाता\n    निजी दशमलव मौज्दात\n    कार्य देखाउ()\n        लेख यो.मौ‸ज्दात\n    अन्त्य\nअन्त्य"
            << "(निजी फिल्ड) खाता.मौज्दात: दशमलव";
        QTest::newRow("a constructor")
            << "प्रकार बिन्दु\n    निर्मा‸ण(पूर्णाङ्क x)\n    अन्त्य\nअन्त्य" << "(निर्माण) बिन्दु(पूर्णाङ्क x)";
        QTest::newRow("a built-in with its description")
            << "लेख लम्बा‸इ(\"क\")"
            << "(भित्री कार्य) लम्बाइ(संग्रह)\nसूची वा नक्साका वस्तुहरूको, वा पाठका अक्षरहरूको संख्या दिन्छ।";
        // लेख can be written as a statement without brackets, yet hovering it has to find the same
        // description as for a called built-in.
        QTest::newRow("the लेख statement is the built-in")
            << "ले‸ख 1" << "(भित्री कार्य) लेख(मान, ...)\nमानहरू खाली ठाउँले छुट्याएर छाप्छ, अनि नयाँ लाइन।";
        QTest::newRow("a function of the program hides a built-in")
            << "कार्य जोड(क, ख)\nअन्त्य\nजो‸ड(1, 2)" << "(कार्य) जोड(क, ख)";
        // The class of व is unknown, so both possible fields are shown, one per line, in the order
        // of the classes.
        QTest::newRow("a member of two classes")
            << "प्रकार क\n    राख नाम\nअन्त्य\nप्रकार ख\n    पाठ नाम\nअन्त्य\nकार्य छाप(व)\n    लेख व.ना‸म\nअन्त्य"
            << "(फिल्ड) क.नाम\n(फिल्ड) ख.नाम: पाठ";
        // The caret is past the last character of the name; editors ask from there right after
        // typing, so the name to the left has to count.
        QTest::newRow("the caret right after a name") << "राख क = 1\nलेख क‸" << "(चल) क";
        // The second line is unfinished, and the names must still be known on the line after it.
        QTest::newRow("in a half-written program")
            << "राख मूल्य = 5\nलेख मूल्य +\nलेख मू‸ल्य" << "(चल) मूल्य";
        QTest::newRow("a keyword: nothing") << "यदि‸ सत्य\nअन्त्य" << "";
        QTest::newRow("inside a text: nothing") << "लेख \"लम्बा‸इ\"" << "";
    }

    void hovers()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        const Marked marked = unmark(source);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, marked.text);
        const QJsonObject reply = client.request("textDocument/hover", atCaret(marked));
        if (shown.isEmpty()) {
            // "No hover" is a null result inside an ordinary reply; an error reply, which has no
            // result, does not pass.
            QVERIFY(reply.contains("result"));
            QCOMPARE(reply["result"], QJsonValue());
            return;
        }
        QCOMPARE(reply["result"]["contents"].toObject(), (QJsonObject{{"kind", "plaintext"}, {"value", shown}}));
    }

    void hoversInMarkdownWhenTheClientPrefersIt()
    {
        const Marked marked = unmark("स्थिर दशमलव «पा‸इ» = 3.14\nलेख लम्बाइ(\"क\")");
        LspClient client;
        QVERIFY(client.started());
        // Markdown comes first in the client's list, and that order states its preference. The
        // clients in the table above name no format and get plain text.
        client.initialize(QJsonObject{
            {"textDocument", QJsonObject{{"hover", QJsonObject{{"contentFormat", QJsonArray{"markdown", "plaintext"}}}}}}});
        open(client, marked.text);
        // The range covers the whole name although the caret is inside it, so an editor can
        // highlight पाइ while the hover is open.
        QCOMPARE(client.request("textDocument/hover", atCaret(marked))["result"].toObject(),
                 (QJsonObject{{"contents", QJsonObject{{"kind", "markdown"}, {"value", "```tarvik\n(स्थिर) पाइ: दशमलव\n```"}}},
                              {"range", marked.ranges[0]}}));
        // Character 6 lies inside लम्बाइ, which starts at 4. The description follows the code
        // fence instead of standing in it, so it is shown as prose.
        const QJsonObject builtin = client.request(
            "textDocument/hover", QJsonObject{{"textDocument", textDocument()}, {"position", position(1, 6)}});
        QCOMPARE(builtin["result"]["contents"]["value"].toString(),
                 QString("```tarvik\n(भित्री कार्य) लम्बाइ(संग्रह)\n```\n"
                         "सूची वा नक्साका वस्तुहरूको, वा पाठका अक्षरहरूको संख्या दिन्छ।"));
    }

    // ---- Definition -----------------------------------------------------------

    void findsDefinitions_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("a global") << "राख «संख्या» = 1\nलेख सं‸ख्या";
        QTest::newRow("a local, not the global of the same name")
            << "राख क = 1\nकार्य च()\n    राख «क» = 2\n    लेख ‸क\nअन्त्य";
        // An assignment without राख in a function refers to the global, so the answer is the
        // global's line and not this one.
        QTest::newRow("a global assigned in a function") << "राख «क» = 1\nकार्य च()\n    ‸क = 2\nअन्त्य";
        QTest::newRow("a parameter") << "कार्य च(«क»)\n    लेख क‸\nअन्त्य";
        QTest::newRow("a function called before its definition") << "च‸()\nकार्य «च»()\nअन्त्य";
        // ख is first given inside an else-if arm, so its declaration has to be found in a nested
        // block and not just among the function's own lines.
        QTest::newRow("a local first given in an else-if arm")
            << "कार्य च(न)\n    यदि न == 1\n        लेख 1\n    नत्र यदि न == 2\n        राख «ख» = 2\n        लेख ‸ख\n    अन्त्य\nअन्त्य";
        QTest::newRow("a class after नयाँ") << "प्रकार «कुकुर»\nअन्त्य\nराख क = नयाँ कु‸कुर()";
        QTest::newRow("a parent class") << "प्रकार «जनावर»\nअन्त्य\nप्रकार कुकुर : जना‸वर\nअन्त्य";
        QTest::newRow("a class as a type") << "प्रकार «बिन्दु»\nअन्त्य\nस्थिर बि‸न्दु ब = खाली";
        QTest::newRow("a field declared in the class")
            << "प्रकार क\n    पाठ «नाम»\n    कार्य छाप()\n        लेख यो.ना‸म\n    अन्त्य\nअन्त्य";
        // नाम is not declared anywhere: the assignment through यो in the constructor is what
        // creates the field and so counts as its definition.
        QTest::newRow("a field first given in the constructor")
            << "प्रकार क\n    निर्माण(न)\n        यो.«नाम» = न\n    अन्त्य\nअन्त्य\nराख व = नयाँ क(1)\nलेख व.ना‸म";
        // Both classes have a method बोल; the search starts at the object's class कुकुर and stops
        // there.
        QTest::newRow("a method redefined in a subclass")
            << "प्रकार जनावर\n    कार्य बोल()\n    अन्त्य\nअन्त्य\nप्रकार कुकुर : जनावर\n    कार्य «बोल»()\n    अन्त्य\nअन्त्य\n"
               "कुकुर क = नयाँ कुकुर()\nक.बो‸ल()";
        QTest::newRow("a member of two classes")
            << "प्रकार क\n    राख «नाम»\nअन्त्य\nप्रकार ख\n    राख «नाम»\nअन्त्य\nकार्य छाप(व)\n    लेख व.ना‸म\nअन्त्य";
        QTest::newRow("after surrogate pairs") << "राख «क😀» = 1\nलेख \"😀\", क😀‸";
        QTest::newRow("a built-in: nothing") << "लेख लम्बा‸इ(\"क\")";
        QTest::newRow("a keyword: nothing") << "जबसम्म‸ असत्य\nअन्त्य";
    }

    void findsDefinitions()
    {
        QFETCH(QString, source);
        const Marked marked = unmark(source);
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, marked.text);
        const QJsonValue result = client.request("textDocument/definition", atCaret(marked))["result"];
        QJsonArray locations;
        for (const QJsonValue& target : marked.ranges)
            locations.append(QJsonObject{{"uri", kUri}, {"range", target}});
        // The expected form follows from the number of marked ranges: null for none, a single
        // location for one, an array for several.
        if (locations.isEmpty())
            QCOMPARE(result, QJsonValue());
        else if (locations.size() == 1)
            QCOMPARE(result, locations[0]);
        else
            QCOMPARE(result, QJsonValue(locations));
    }

    // ---- Outline --------------------------------------------------------------

    void listsDocumentSymbols()
    {
        const QString source = "प्रकार जनावर\n"                 // 0
                               "    पाठ नाम\n"                  // 1
                               "    निर्माण(पाठ न)\n"            // 2
                               "        यो.नाम = न\n"           // 3
                               "    अन्त्य\n"                    // 4
                               "    कार्य बोल() -> पाठ\n"         // 5
                               "        फर्काऊ यो.नाम\n"         // 6
                               "    अन्त्य\n"                    // 7
                               "अन्त्य\n"                        // 8
                               "प्रकार कुकुर : जनावर\n"           // 9
                               "    निजी पूर्णाङ्क उमेर = 1\n"       // 10
                               "अन्त्य\n"                        // 11
                               "कार्य मुख्य()\n"                  // 12
                               "    राख क = नयाँ कुकुर(\"टमी\")\n" // 13
                               "अन्त्य\n"                        // 14
                               "राख x = 1\n";
        const QStringList lines = source.split(u'\n');
        // Takes the first occurrence of the name in its line, so the lines of the source must not
        // hold the same letters earlier.
        const auto word = [&](int line, const QString& name) {
            const int at = static_cast<int>(lines[line].indexOf(name));
            return range(line, at, line, at + static_cast<int>(name.size()));
        };
        // From the first character that is not blank to the end of the line with अन्त्य, the
        // extent an editor folds or outlines.
        const auto block = [&](int first, int last) {
            return range(first, static_cast<int>(lines[first].indexOf(QRegularExpression("\\S"))), last,
                         static_cast<int>(lines[last].size()));
        };
        const auto symbol = [](const QString& name, const QString& detail, int kind, const QJsonObject& whole,
                               const QJsonObject& selection) {
            QJsonObject entry{{"name", name}, {"kind", kind}, {"range", whole}, {"selectionRange", selection}};
            // The member is left out, not sent as an empty text, so the expected object must not
            // have it either.
            if (!detail.isEmpty())
                entry["detail"] = detail;
            return entry;
        };
        QJsonObject animal = symbol("जनावर", "", 5, block(0, 8), word(0, "जनावर"));
        // 8, 9 and 6 are the protocol's kinds for field, constructor and method; 5 below is a
        // class and 12 a function. A field's full range is just its name, unlike the blocks.
        animal["children"] = QJsonArray{symbol("नाम", "पाठ", 8, word(1, "नाम"), word(1, "नाम")),
                                        symbol("निर्माण", "(पाठ न)", 9, block(2, 4), word(2, "निर्माण")),
                                        symbol("बोल", "() -> पाठ", 6, block(5, 7), word(5, "बोल"))};
        QJsonObject dog = symbol("कुकुर", ": जनावर", 5, block(9, 11), word(9, "कुकुर"));
        dog["children"] = QJsonArray{symbol("उमेर", "पूर्णाङ्क", 8, word(10, "उमेर"), word(10, "उमेर"))};
        // The global x is in the source but not here: the outline lists classes with their
        // members, and functions.
        const QJsonArray expected{animal, dog, symbol("मुख्य", "()", 12, block(12, 14), word(12, "मुख्य"))};

        LspClient client;
        QVERIFY(client.started());
        // The nested form needs this capability. The second client does not announce it and must
        // get the flat list for the same source.
        client.initialize(QJsonObject{
            {"textDocument", QJsonObject{{"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}});
        open(client, source);
        const QJsonObject params{{"textDocument", textDocument()}};
        QCOMPARE(client.request("textDocument/documentSymbol", params)["result"], QJsonValue(expected));

        LspClient flatClient;
        QVERIFY(flatClient.started());
        flatClient.initialize();
        open(flatClient, source);
        const QJsonArray flat = flatClient.request("textDocument/documentSymbol", params)["result"].toArray();
        // Three entries for जनावर's members, one for कुकुर's and three at the top level make 7.
        // The members follow their class, so नाम is at index 1 and मुख्य comes last.
        QCOMPARE(flat.size(), 7);
        QCOMPARE(flat[1].toObject(),
                 (QJsonObject{{"name", "नाम"}, {"kind", 8}, {"containerName", "जनावर"},
                              {"location", QJsonObject{{"uri", kUri}, {"range", word(1, "नाम")}}}}));
        QCOMPARE(flat[6]["name"].toString(), QString("मुख्य"));
        QVERIFY(!flat[6].toObject().contains("containerName"));
    }

    // ---- URIs -----------------------------------------------------------------

    void findsADocumentByEverySpellingOfItsUri_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("asked");
        QTest::newRow("a Devanagari folder with a space, encoded then raw")
            << "file:///home/u/%E0%A4%A8%E0%A4%AE%E0%A5%81%E0%A4%A8%E0%A4%BE%20"
               "%E0%A4%AA%E0%A5%8D%E0%A4%B0%E0%A5%8B%E0%A4%9C%E0%A5%87%E0%A4%95%E0%A5%8D%E0%A4%9F/%E0%A4%95.tvk"
            << "file:///home/u/नमुना प्रोजेक्ट/क.tvk";
        QTest::newRow("a Windows drive letter, then lower-case with an encoded colon")
            << "file:///C:/Users/%E0%A4%B0%E0%A4%BE%E0%A4%AE/a%20b.tvk" << "file:///c%3A/Users/राम/a b.tvk";
    }

    void findsADocumentByEverySpellingOfItsUri()
    {
        QFETCH(QString, opened);
        QFETCH(QString, asked);
        // The last line is wrong on purpose: it makes one diagnostic appear under the spelling
        // used to open the document, before the other spelling is tried.
        const Marked marked = unmark("राख «गन्ती» = 1\nलेख गन्ती‸\nलेख 1 1");
        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        open(client, marked.text, opened);
        QCOMPARE(client.diagnosticsFor(opened, 1).size(), 1);
        const QJsonValue result = client.request("textDocument/definition", atCaret(marked, asked))["result"];
        // The location carries the URI as the client asked for it, not as it was opened, so the
        // client recognizes its own document.
        QCOMPARE(result, QJsonValue(QJsonObject{{"uri", asked}, {"range", marked.ranges[0]}}));
    }

    void readsFilesThatAreNotOpen()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("नमुना प्रोजेक्ट"));
        const QString path = root.filePath("नमुना प्रोजेक्ट/मुख्य.tvk");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("कार्य मुख्य()\nअन्त्य\n");
        file.close();
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        // Makes sure the URI really holds an encoded space, or the test would no longer cover
        // decoding.
        QVERIFY(uri.contains("%20"));

        LspClient client;
        QVERIFY(client.started());
        client.initialize();
        // No didOpen was sent for this URI, so the text has to come from the file on disk, through
        // a path with a space and Devanagari letters.
        const QJsonArray symbols =
            client.request("textDocument/documentSymbol", QJsonObject{{"textDocument", textDocument(uri)}})["result"].toArray();
        QCOMPARE(symbols.size(), 1);
        QCOMPARE(symbols[0]["name"].toString(), QString("मुख्य"));
        QCOMPARE(symbols[0]["location"]["uri"].toString(), uri);
        // The added x names a file that does not exist; the answer is a null result and not an
        // error.
        const QJsonObject missing{{"textDocument", textDocument(uri + "x")}, {"position", position(0, 0)}};
        QCOMPARE(client.request("textDocument/hover", missing)["result"], QJsonValue());
    }
};

QTEST_APPLESS_MAIN(TestLsp)
#include "tst_lsp.moc"
