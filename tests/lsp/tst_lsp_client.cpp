/*
 * Tests the client that starts a language server process and exchanges JSON messages with it. The
 * helpers build the messages, all about one document that exists only as text sent to the server.
 * A test starts the client, opens the document and sends requests with callbacks, then lets the
 * event loop run until the answers or signals have come. The client may be used right after
 * start(), before the server is ready. The later tests cover forgotten requests, the ways a server
 * can fail, and a wanted stop, which must not count as a failure.
 */
#include "features/lsp/lsp_client.h"
#include "features/lsp/lsp_types.h"

#include "process_probe.h"
#include "tarvik_server.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Lets the failure be a test data column and be read back from a recorded signal.
Q_DECLARE_METATYPE(LspClient::Failure)

namespace {

constexpr int patienceMs = 15000;

const QString program = QStringLiteral("कार्य जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क\n"
                                       "    फर्काऊ क + ख\n"
                                       "अन्त्य\n"
                                       "लेख जोड(1, 2)\n");

// The space and the Devanagari letters in the path have to survive the way into a URI. The server
// must send the same string back, which notificationsComeAsSignals() compares.
QString uri()
{
    return lsp::uriFromPath(QStringLiteral("/tmp/नमुना प्रोजेक्ट/जोड.tvk"));
}

// The whole text goes along in the message, so the server does not need the file on disk.
void openDocument(LspClient &client, const QString &text)
{
    client.notify(QStringLiteral("textDocument/didOpen"),
                  QJsonObject{{QStringLiteral("textDocument"),
                               QJsonObject{{QStringLiteral("uri"), uri()},
                                           {QStringLiteral("languageId"), QStringLiteral("tarvik")},
                                           {QStringLiteral("version"), 1},
                                           {QStringLiteral("text"), text}}}});
}

// The parameters shared by requests about a place in the document. Line and character count from
// 0, and characters are code units.
QJsonObject at(int line, int character)
{
    return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri()}}},
            {QStringLiteral("position"), lsp::toJson(LspPosition{line, character})}};
}

} // namespace

class TstLspClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersGoToTheirRequests();
    void notificationsComeAsSignals();
    void longMessagesKeepTheirPlace();
    void droppedAnswers_data();
    void droppedAnswers();
    void failures_data();
    void failures();
    void stopEndsTheServer();

private:
    // The defaults start the real server; failures() passes other programs and arguments.
    void start(LspClient &client, const QString &serverProgram = tarvik_server::program(),
               const QStringList &arguments = {QStringLiteral("lsp")});
};

void TstLspClient::initTestCase()
{
    QVERIFY2(tarvik_server::isBuilt(), qPrintable(tarvik_server::program()));
}

void TstLspClient::start(LspClient &client, const QString &serverProgram, const QStringList &arguments)
{
    client.start(serverProgram, arguments, QString(),
                 QJsonObject{{QStringLiteral("capabilities"), QJsonObject()}});
}

// Sent at once after start, before the server has answered initialize: they
// wait, then each answer reaches its own request.
void TstLspClient::answersGoToTheirRequests()
{
    LspClient client;
    // Spies are set up before start() so that no signal is missed.
    QSignalSpy ready(&client, &LspClient::ready);
    start(client);
    openDocument(client, program);
    std::optional<LspResponse> symbols;
    std::optional<LspResponse> hover;
    std::optional<LspResponse> unknown;
    const QJsonObject document{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri()}}}};
    QVERIFY(client.request(QStringLiteral("textDocument/documentSymbol"), document, this,
                           [&](const LspResponse &response) { symbols = response; }));
    QVERIFY(client.request(QStringLiteral("textDocument/hover"), at(3, 6), this,
                           [&](const LspResponse &response) { hover = response; }));
    // The server does not know this method. Its error reply has to reach the callback like any
    // other answer.
    QVERIFY(client.request(QStringLiteral("tarvik/नभएको"), QJsonObject(), this,
                           [&](const LspResponse &response) { unknown = response; }));
    QVERIFY(QTest::qWaitFor([&] { return symbols && hover && unknown; }, patienceMs));

    // The server became ready once, and the messages sent before that were kept and not lost.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(client.state(), LspClient::State::running);
    QVERIFY(client.serverCapabilities().value(QStringLiteral("hoverProvider")).toBool());
    QCOMPARE(symbols->result.toArray().first().toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("जोड"));
    QVERIFY2(lsp::hoverText(hover->result).startsWith(QStringLiteral("(कार्य) जोड")),
             qPrintable(lsp::hoverText(hover->result)));
    QVERIFY(!symbols->isError && !hover->isError);
    QVERIFY(unknown->isError);
    QCOMPARE(unknown->errorCode, LspClient::methodNotFound);
}

void TstLspClient::notificationsComeAsSignals()
{
    LspClient client;
    QSignalSpy notifications(&client, &LspClient::notificationReceived);
    start(client);
    openDocument(client, QStringLiteral("लेख (1 +\n"));
    QVERIFY(notifications.wait(patienceMs));
    QCOMPARE(notifications.first().at(0).toString(), QStringLiteral("textDocument/publishDiagnostics"));
    const QJsonObject params = notifications.first().at(1).toJsonObject();
    QCOMPARE(params.value(QStringLiteral("uri")).toString(), uri());
    QVERIFY(!params.value(QStringLiteral("diagnostics")).toArray().isEmpty());
}

// A check that finds a problem on each of 20,000 lines reports megabytes
// (read off the UI thread); the answer the server sent after it still comes
// after it.
void TstLspClient::longMessagesKeepTheirPlace()
{
    LspClient client;
    QStringList arrived;
    int problems = 0;
    // Both kinds of message add to one list, so the list shows the order in which the client
    // handed them out.
    connect(&client, &LspClient::notificationReceived, this, [&](const QString &method, const QJsonObject &params) {
        arrived << method;
        problems = int(params.value(QStringLiteral("diagnostics")).toArray().size());
    });
    start(client);
    QStringList lines;
    for (int i = 1; i <= 20000; ++i)
        lines << QStringLiteral("लेख (%1 +").arg(i);
    openDocument(client, lines.join(u'\n'));
    // Sent after the document, so the server reports the problems first. Its small answer must not
    // overtake the large report that is still being read.
    client.request(QStringLiteral("textDocument/hover"), at(0, 1), this,
                   [&](const LspResponse &) { arrived << QStringLiteral("hover"); });
    QVERIFY(QTest::qWaitFor([&] { return arrived.size() == 2; }, patienceMs));
    QCOMPARE(arrived, (QStringList{QStringLiteral("textDocument/publishDiagnostics"), QStringLiteral("hover")}));
    // All problems came in one notification, as each arrival overwrites the count.
    QCOMPARE(problems, 20000);
}

void TstLspClient::droppedAnswers_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the request was cancelled") << true;
    QTest::newRow("its receiver is gone") << false;
}

// The answer of a forgotten request is dropped; the next one still arrives.
void TstLspClient::droppedAnswers()
{
    QFETCH(bool, cancel);
    LspClient client;
    start(client);
    openDocument(client, program);
    // The callback belongs to this object: once it is deleted, the answer has nowhere to go and
    // must not run the callback.
    auto *receiver = new QObject(this);
    bool firstAnswered = false;
    bool secondAnswered = false;
    const int first = client.request(QStringLiteral("textDocument/hover"), at(3, 6), receiver,
                                     [&](const LspResponse &) { firstAnswered = true; });
    if (cancel)
        client.cancel(first);
    delete receiver;
    // The same question again with a living receiver. Its answer shows that the client still works
    // and ends the wait, after which the first flag must still be false.
    client.request(QStringLiteral("textDocument/hover"), at(3, 6), this, [&](const LspResponse &) { secondAnswered = true; });
    QVERIFY(QTest::qWaitFor([&] { return secondAnswered; }, patienceMs));
    QVERIFY(!firstAnswered);
}

void TstLspClient::failures_data()
{
    QTest::addColumn<QString>("serverProgram");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("killOnceReady");
    QTest::addColumn<LspClient::Failure>("failure");

    // The process never comes into being, so this is notStarted; the rows below start a process
    // that ends, by itself or killed.
    QTest::newRow("no such program") << QStringLiteral("/नभएको/tarvik") << QStringList{QStringLiteral("lsp")} << false
                                     << LspClient::Failure::notStarted;
    // The program exists and starts, but it is not given the argument that makes it a server.
    QTest::newRow("a program that is no server") << tarvik_server::program() << QStringList{QStringLiteral("नभएको")}
                                                 << false << LspClient::Failure::ended;
    QTest::newRow("the server killed") << tarvik_server::program() << QStringList{QStringLiteral("lsp")} << true
                                       << LspClient::Failure::ended;
}

void TstLspClient::failures()
{
    QFETCH(QString, serverProgram);
    QFETCH(QStringList, arguments);
    QFETCH(bool, killOnceReady);
    QFETCH(LspClient::Failure, failure);

    LspClient client;
    QSignalSpy failed(&client, &LspClient::failed);
    start(client, serverProgram, arguments);
    if (killOnceReady) {
        QSignalSpy ready(&client, &LspClient::ready);
        // Waits until the server is running, so that the kill meets a working connection and not a
        // process that is still starting.
        QVERIFY(ready.wait(patienceMs));
        killProcess(client.processId());
    }
    QVERIFY(QTest::qWaitFor([&] { return failed.count() > 0; }, patienceMs));
    // A little longer, so that a second signal for the same failure would be counted.
    QTest::qWait(100);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).value<LspClient::Failure>(), failure);
    QCOMPARE(client.state(), LspClient::State::failed);
    // A failed client takes no more requests and returns 0 in place of a number.
    QCOMPARE(client.request(QStringLiteral("textDocument/hover"), at(0, 0), this, [](const LspResponse &) {}), 0);
}

void TstLspClient::stopEndsTheServer()
{
    LspClient client;
    QSignalSpy ready(&client, &LspClient::ready);
    QSignalSpy failed(&client, &LspClient::failed);
    start(client);
    QVERIFY(ready.wait(patienceMs));
    // Read while the server runs, because the process is still watched after the client has
    // stopped.
    const qint64 pid = client.processId();
    QVERIFY(processIsAlive(pid));
    client.stop();
    // The state changes at once, but the process may take a moment to end and is therefore polled
    // below.
    QCOMPARE(client.state(), LspClient::State::stopped);
    QVERIFY(QTest::qWaitFor([pid] { return !processIsAlive(pid); }, patienceMs));
    // The process ended because it was asked to, so no failure is reported.
    QCOMPARE(failed.count(), 0);
}

// Process input and signals need an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TstLspClient)
#include "tst_lsp_client.moc"
