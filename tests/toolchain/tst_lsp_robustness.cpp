// Property test: the language server never crashes or hangs on half-written
// programs or broken input. Sessions edit the sample programs at random
// (deleting, inserting and truncating at random places, deterministic seeds)
// and ask for completion, hover, definitions and the outline anywhere; every
// request gets exactly one well-formed reply, and the errors published after
// the last edit are exactly those `tarvik build` reports for the text the
// edits produced. Runs the server in-process on string streams.

#include "sample_sources.h"

#include "lang/toolchain.h"
#include "lsp/lsp_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <sstream>

namespace {

const QString kUri = QStringLiteral("file:///tmp/fuzz.tvk");
// These pieces mostly open, close or cut short a token: lone quotes, comment marks, brackets, a
// member access with no name after the dot. The emoji takes two UTF-16 units, so edits also meet
// text where an index can fall inside a character.
const QStringList kPieces = {".", "\"", "'", "#", "#*", "*#", "\n", "😀", "(", ")", "अन्त्य", "यो.", "नयाँ ", " "};
const QStringList kMethods = {"textDocument/completion", "textDocument/hover", "textDocument/definition",
                              "textDocument/documentSymbol"};

// Content-Length counts bytes, so the size is taken from the encoded UTF-8 body, not from a
// QString, where "यो" would count as 2 and not 6.
QByteArray frame(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QJsonObject position(const QString& text, qsizetype index)
{
    const qsizetype lineStart = text.lastIndexOf(u'\n', index - 1) + 1;
    return QJsonObject{{"line", static_cast<int>(text.left(index).count(u'\n'))},
                       {"character", static_cast<int>(index - lineStart)}};
}

// An index that does not split a surrogate pair.
qsizetype onCodePoint(const QString& text, qsizetype index)
{
    // Steps back by one when the index stands on the second half of a pair; the text's start and
    // end, and indexes past the end, come back unchanged. Half a pair has no UTF-8 form, so
    // sending one would make the server's text differ from the test's.
    return index > 0 && index < text.size() && text[index].isLowSurrogate() ? index - 1 : index;
}

// Collects the client's whole side of the conversation in one buffer before the server starts, so
// no message can depend on a reply. Calls land in the buffer in the order they are made, and the
// one seeded generator decides every random choice, so a seed gives the same bytes each time as
// long as the samples stay the same.
class Session {
public:
    explicit Session(quint32 seed) : m_random(seed) {}

    // Handed out as a reference because survivesBrokenFrames() takes the newest frame off the end
    // and puts a damaged one back.
    QByteArray& input() { return m_input; }
    // Ids start at 1 and go up by one per request, so this is both the number of requests and the
    // highest id used.
    int requests() const { return m_nextId - 1; }

    void request(const QString& method, const QJsonValue& params)
    {
        m_input += frame(QJsonObject{{"jsonrpc", "2.0"}, {"id", m_nextId++}, {"method", method}, {"params", params}});
    }

    // Carries no id and leaves the counter alone, so notifications make no gaps in the ids that
    // survivesRandomEdits() expects back.
    void notify(const QString& method, const QJsonValue& params)
    {
        m_input += frame(QJsonObject{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    // One random edit of `text`, sent as an incremental change.
    void edit(QString& text, const QStringList& samples, int version)
    {
        // The upper bound of bounded() is excluded; the + 1 lets an edit start at the very end of
        // the text, and keeps the bound above zero for an empty one.
        const qsizetype start = onCodePoint(text, m_random.bounded(text.size() + 1));
        // With end left equal to start nothing is removed, which makes case 1 a plain insertion.
        qsizetype end = start;
        QString inserted;
        switch (m_random.bounded(3)) {
        // Removes 1 to 29 units, fewer near the end of the text. Rounding the end back can leave
        // nothing to remove: a start at an emoji with a length of 1 ends where it began, and an
        // empty change is sent.
        case 0: end = onCodePoint(text, std::min(text.size(), start + m_random.bounded(1, 30))); break;
        case 1: {
            if (m_random.bounded(2) == 0) {
                inserted = kPieces[m_random.bounded(kPieces.size())];
            } else {
                const QString& sample = samples[m_random.bounded(samples.size())];
                // Takes up to 39 units from any sample, so code from one program lands in the
                // middle of another. The end may lie past the sample; onCodePoint() passes it
                // through and mid() stops at the last character.
                const qsizetype from = onCodePoint(sample, m_random.bounded(sample.size()));
                inserted = sample.mid(from, onCodePoint(sample, from + m_random.bounded(1, 40)) - from);
            }
            break;
        }
        default: end = text.size(); break; // truncate
        }
        change(text, start, end, inserted, version);
    }

    void change(QString& text, qsizetype start, qsizetype end, const QString& inserted, int version)
    {
        // Has to come before the replacement: the protocol gives a change's range in terms of the
        // document as it was before that change, and position() counts lines in whatever text it
        // is handed.
        const QJsonObject range{{"start", position(text, start)}, {"end", position(text, end)}};
        // Keeps the caller's copy in step with what the server should now hold. The final
        // comparison with `tarvik build` rests on this copy, so text may change only through here
        // once the document is open.
        text.replace(start, end - start, inserted);
        notify("textDocument/didChange",
               QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"version", version}}},
                           {"contentChanges", QJsonArray{QJsonObject{{"range", range}, {"text", inserted}}}}});
    }

    // A request at a random place, now and then past the text's end.
    void ask(const QString& text)
    {
        const QString method = kMethods[m_random.bounded(kMethods.size())];
        QJsonObject params{{"textDocument", QJsonObject{{"uri", kUri}}}};
        // One request in ten takes a line and a character from 0 to 199 without looking at the
        // text, so either may point at nothing.
        if (m_random.bounded(10) == 0)
            params["position"] = QJsonObject{{"line", m_random.bounded(200)}, {"character", m_random.bounded(200)}};
        else
            params["position"] = position(text, onCodePoint(text, m_random.bounded(text.size() + 1)));
        request(method, params);
    }

    QRandomGenerator& random() { return m_random; }

private:
    QRandomGenerator m_random;
    QByteArray m_input;
    int m_nextId = 1;
};

// Runs the server over `input`; returns its exit code and fills `messages`
// with what it wrote, or says what was malformed.
QString serve(const QByteArray& input, int& exitCode, QList<QJsonObject>& messages)
{
    // The size is passed along so that zero bytes, which the broken frames can contain, do not end
    // the input early.
    std::istringstream in(std::string(input.constData(), static_cast<std::size_t>(input.size())));
    std::ostringstream out;
    exitCode = tarvik::LspServer(in, out).run();
    const QByteArray written = QByteArray::fromStdString(out.str());
    // Each pass reads one frame and moves to the byte after its body. The next header must begin
    // exactly there, so stray output between two messages is reported as a malformed header.
    for (qsizetype at = 0; at < written.size();) {
        const qsizetype headerEnd = written.indexOf("\r\n\r\n", at);
        if (headerEnd < 0 || !written.mid(at, headerEnd - at).startsWith("Content-Length: "))
            return "malformed header at byte " + QString::number(at);
        // 16 is the length of "Content-Length: ". If anything but a number follows, such as a
        // second header, the conversion gives 0, and the empty body then fails as JSON.
        const qsizetype length = written.mid(at + 16, headerEnd - at - 16).toLongLong();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(written.mid(headerEnd + 4, length), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return "malformed JSON: " + QString::fromUtf8(written.mid(headerEnd + 4, length).left(200));
        messages << document.object();
        at = headerEnd + 4 + length;
    }
    return {};
}

// Cuts the file name off each message so that it can be compared with diagnosticLines():
// "prog.tvk:3:5: text" becomes "3:5: text". A program that builds without messages gives an empty
// list.
QStringList buildLines(const QString& text)
{
    std::ostringstream err;
    tarvik::Toolchain::build("prog.tvk", text.toStdString(), err);
    QStringList lines = QString::fromStdString(err.str()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(0, QStringLiteral("prog.tvk:").size());
    return lines;
}

QStringList diagnosticLines(const QJsonArray& diagnostics, const QString& text, QString& problem)
{
    const qsizetype lineCount = text.count(u'\n') + 1;
    QStringList lines;
    for (const QJsonValue& diagnostic : diagnostics) {
        const QJsonObject start = diagnostic["range"]["start"].toObject();
        const QJsonObject end = diagnostic["range"]["end"].toObject();
        const int startLine = start["line"].toInt();
        // A range has to start on a line the text has, stay on that line and not run backwards; an
        // empty range is accepted.
        if (startLine >= lineCount || end["line"].toInt() != startLine
            || end["character"].toInt() < start["character"].toInt())
            problem = "bad range " + QString::fromUtf8(QJsonDocument(diagnostic.toObject()).toJson());
        lines << QString("%1:%2: %3").arg(startLine + 1).arg(start["character"].toInt() + 1)
                     .arg(diagnostic["message"].toString());
    }
    return lines;
}

} // namespace

// The first test sends only well-formed frames and can therefore check every reply; the second
// damages the frames, so it checks just that the server ends and that its output is well formed.
class TestLspRobustness : public QObject {
    Q_OBJECT

private slots:
    void survivesRandomEdits_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 12u, 13u, 14u, 15u, 16u})
            QTest::addRow("seed %u", seed) << seed;
    }

    // Writes the whole session first, then runs the server over it once, then checks what came out
    // against the test's own copy of the text.
    void survivesRandomEdits()
    {
        QFETCH(quint32, seed);
        const QStringList samples = loadSamples();
        QVERIFY(!samples.isEmpty());
        Session session(seed);
        session.request("initialize", QJsonObject{{"capabilities", QJsonObject{}}});
        QString text = samples[session.random().bounded(samples.size())];
        session.notify("textDocument/didOpen",
                       QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"languageId", "tarvik"},
                                                                {"version", 1}, {"text", text}}}});
        int version = 1;
        // Each round sends one edit and one to three requests, so most requests meet a text that
        // is broken in the middle of some construct.
        for (int round = 0; round < 400; ++round) {
            session.edit(text, samples, ++version);
            for (int asks = session.random().bounded(1, 4); asks > 0; --asks)
                session.ask(text);
            // One edit in three cuts off the tail, which would soon leave almost nothing to work
            // on. Appending at the end is a change whose start and end are both text.size(), and
            // it takes a version number of its own.
            if (text.size() < 40) // grow again from a whole sample
                session.change(text, text.size(), text.size(), samples[session.random().bounded(samples.size())],
                               ++version);
        }
        // The shutdown request is counted and must be answered like the others. Sent before exit,
        // it is what makes the expected exit code 0; the broken-frame test, which sends neither,
        // expects 1.
        session.request("shutdown", QJsonValue());
        session.notify("exit", QJsonValue());

        int exitCode = -1;
        QList<QJsonObject> messages;
        const QString problem = serve(session.input(), exitCode, messages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(exitCode, 0);
        QList<int> answered;
        QJsonArray lastDiagnostics;
        int lastVersion = 0;
        for (const QJsonObject& message : messages) {
            // Messages with an id are replies; of the rest only diagnostics matter, and each set
            // overwrites the one before, so the last one published remains.
            if (message.contains("id")) {
                QVERIFY2(message.contains("result") && !message.contains("error"),
                         qPrintable(QJsonDocument(message).toJson()));
                answered << message["id"].toInt();
            } else if (message["method"] == "textDocument/publishDiagnostics") {
                lastDiagnostics = message["params"]["diagnostics"].toArray();
                lastVersion = message["params"]["version"].toInt();
            }
        }
        QList<int> expectedIds;
        for (int id = 1; id <= session.requests(); ++id)
            expectedIds << id;
        // Comparing the lists in order catches a missing, a repeated and an out-of-order reply
        // alike.
        QCOMPARE(answered, expectedIds);
        // Makes sure the diagnostics kept belong to the last edit; without it the next comparison
        // could be made against an older text.
        QCOMPARE(lastVersion, version);
        QString rangeProblem;
        // The range check comes after this line because the call here is what fills rangeProblem.
        QCOMPARE(diagnosticLines(lastDiagnostics, text, rangeProblem), buildLines(text));
        QVERIFY2(rangeProblem.isEmpty(), qPrintable(rangeProblem));
    }

    void survivesBrokenFrames_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {21u, 22u, 23u})
            QTest::addRow("seed %u", seed) << seed;
    }

    // Frames cut, spliced and sprinkled with random bytes: whatever the
    // server makes of them, it ends at the end of the input and writes only
    // well-formed messages.
    void survivesBrokenFrames()
    {
        QFETCH(quint32, seed);
        Session session(seed);
        QRandomGenerator& random = session.random();
        session.request("initialize", QJsonObject{{"capabilities", QJsonObject{}}});
        const QString text = loadSamples().value(0);
        session.notify("textDocument/didOpen",
                       QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"version", 1}, {"text", text}}}});
        for (int round = 0; round < 300; ++round) {
            // ask() appends a good frame; everything from `before` on is lifted out again, damaged
            // and put back. The initialize and didOpen frames ahead of it stay whole.
            const qsizetype before = session.input().size();
            session.ask(text);
            QByteArray message = session.input().mid(before);
            session.input().truncate(before);
            // One case in five leaves the frame as it is, so good frames stand between broken
            // ones. A frame cut short makes its length reach into the next frame, and case 3 puts
            // a length of 0 to 99 before a random tail, so the server may lose its place in either
            // direction.
            switch (random.bounded(5)) {
            case 0: message.truncate(random.bounded(message.size())); break;
            case 1: message.insert(random.bounded(message.size()), char(random.bounded(256))); break;
            case 2: message.remove(random.bounded(message.size()), random.bounded(1, 8)); break;
            case 3: message = "Content-Length: " + QByteArray::number(random.bounded(100)) + "\r\n\r\n"
                              + message.mid(random.bounded(message.size())); break;
            default: break;
            }
            session.input() += message;
        }
        int exitCode = -1;
        QList<QJsonObject> messages;
        const QString problem = serve(session.input(), exitCode, messages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(exitCode, 1); // no shutdown came
        // The initialize request comes first and undamaged, so some output is due whatever happens
        // to the later frames.
        QVERIFY(!messages.isEmpty());
    }
};

// Runs the tests without creating an application object. The .moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestLspRobustness)
#include "tst_lsp_robustness.moc"
