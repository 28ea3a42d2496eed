#pragma once

// Starts the built `tarvik debug` and speaks the Debug Adapter Protocol with
// it over real pipes, the way an editor does.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>

#include <functional>

class DapClient {
public:
    // A guard against hangs, not a speed check.
    static constexpr int kTimeoutMs = 20000;

    explicit DapClient(const QString& workDir)
    {
        m_process.setWorkingDirectory(workDir);
        m_process.start(QStringLiteral(TARVIK_BIN), {QStringLiteral("debug")});
        m_process.waitForStarted();
    }

    ~DapClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }

    int send(const QString& command, const QJsonObject& arguments = {})
    {
        QJsonObject message{{"seq", ++m_seq}, {"type", "request"}, {"command", command}};
        if (!arguments.isEmpty())
            message.insert("arguments", arguments);
        sendRaw(frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        return m_seq;
    }

    static QByteArray frame(const QByteArray& body)
    {
        return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    void sendRaw(const QByteArray& bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten();
    }

    // The first message received, or still to come, that matches; removed
    // from the ones waiting. Empty when none comes in time. (Messages are
    // returned const so that lookups like m["body"]["line"] chain.)
    const QJsonObject waitFor(const std::function<bool(const QJsonObject&)>& matches, int timeoutMs = kTimeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            for (qsizetype i = 0; i < m_unread.size(); ++i) {
                if (matches(m_unread[i]))
                    return m_unread.takeAt(i);
            }
            if (deadline.hasExpired() || !readMore(deadline))
                return {};
        }
    }

    const QJsonObject response(int seq)
    {
        return waitFor([seq](const QJsonObject& m) {
            return m["type"] == "response" && m["request_seq"].toInt() == seq;
        });
    }

    const QJsonObject request(const QString& command, const QJsonObject& arguments = {})
    {
        return response(send(command, arguments));
    }

    const QJsonObject event(const QString& name, int timeoutMs = kTimeoutMs)
    {
        return waitFor([&name](const QJsonObject& m) { return m["type"] == "event" && m["event"] == name; },
                       timeoutMs);
    }

    bool hasEvent(const QString& name) const
    {
        for (const QJsonObject& m : m_unread) {
            if (m["type"] == "event" && m["event"] == name)
                return true;
        }
        return false;
    }

    // Everything the `output` events of a category carried so far.
    QString output(const QString& category) const { return m_output.value(category); }

    void initialize(const QJsonObject& arguments = {{"adapterID", "tarvik"}})
    {
        request(QStringLiteral("initialize"), arguments);
        event(QStringLiteral("initialized"));
    }

    // Closes the adapter's input and waits for it to end; its exit code, or
    // -1 when it did not end in time.
    int closeAndWait()
    {
        m_process.closeWriteChannel();
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kTimeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    bool readMore(const QDeadlineTimer& deadline)
    {
        if (m_process.bytesAvailable() == 0 && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        m_buffer += m_process.readAllStandardOutput();
        while (parseOne()) {
        }
        return true;
    }

    bool parseOne()
    {
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const QByteArray header = m_buffer.left(headerEnd);
        const qsizetype colon = header.indexOf(':');
        const qsizetype length = header.mid(colon + 1).trimmed().toLongLong();
        if (m_buffer.size() < headerEnd + 4 + length)
            return false;
        const QJsonObject message = QJsonDocument::fromJson(m_buffer.mid(headerEnd + 4, length)).object();
        m_buffer.remove(0, headerEnd + 4 + length);
        if (message["type"] == "event" && message["event"] == "output") {
            const QJsonObject body = message["body"].toObject();
            m_output[body["category"].toString()] += body["output"].toString();
        }
        if (qEnvironmentVariableIsSet("DAP_TRACE")) // to see a failing session's messages
            qWarning("<- %s", QJsonDocument(message).toJson(QJsonDocument::Compact).constData());
        m_unread.append(message);
        return true;
    }

    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_unread;
    QMap<QString, QString> m_output;
    int m_seq = 0;
};
