#pragma once

// A minimal LSP client for the tests: starts the built `tarvik lsp` with
// QProcess, frames JSON-RPC messages over its standard input and reads the
// framed replies from its standard output, keeping the notifications that
// arrive in between.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>

#include <utility>

class LspClient {
public:
    // A guard against hangs, not a speed check.
    static constexpr int kTimeoutMs = 20000;

    LspClient() { m_process.start(QStringLiteral(TARVIK_BIN), {QStringLiteral("lsp")}); }
    ~LspClient()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool started() { return m_process.waitForStarted(); }

    // initialize + initialized, with the given client capabilities.
    QJsonObject initialize(const QJsonObject& capabilities = {})
    {
        const QJsonObject reply = request("initialize", QJsonObject{{"processId", QJsonValue()},
                                                                    {"capabilities", capabilities}});
        notify("initialized", QJsonObject{});
        return reply;
    }

    void sendRaw(const QByteArray& bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten(kTimeoutMs);
    }

    void send(const QJsonObject& message)
    {
        const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
        sendRaw("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    void notify(const QString& method, const QJsonValue& params)
    {
        send(QJsonObject{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    int sendRequest(const QString& method, const QJsonValue& params)
    {
        const int id = m_nextId++;
        send(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return id;
    }

    // The whole reply to a new request; empty when none came.
    QJsonObject request(const QString& method, const QJsonValue& params = QJsonValue())
    {
        return replyTo(sendRequest(method, params));
    }

    QJsonObject replyTo(const QJsonValue& id)
    {
        for (;;) {
            for (qsizetype i = 0; i < m_replies.size(); ++i) {
                if (m_replies[i]["id"] == id)
                    return m_replies.takeAt(i);
            }
            if (!readMessage())
                return {};
        }
    }

    // The replies that came without being asked for (errors with a null id).
    QList<QJsonObject> takeReplies() { return std::exchange(m_replies, {}); }

    // The diagnostics published for `uri` at `version`, waiting for them.
    QJsonArray diagnosticsFor(const QString& uri, int version)
    {
        for (;;) {
            for (qsizetype i = 0; i < m_notifications.size(); ++i) {
                const QJsonObject params = m_notifications[i]["params"].toObject();
                if (m_notifications[i]["method"] == "textDocument/publishDiagnostics" && params["uri"] == uri
                    && params["version"] == version) {
                    m_notifications.remove(0, i + 1);
                    return params["diagnostics"].toArray();
                }
            }
            if (!readMessage())
                return {{"no diagnostics came"}};
        }
    }

    QList<QJsonObject>& notifications() { return m_notifications; }

    void closeInput() { m_process.closeWriteChannel(); }

    // The exit code once the server has ended by itself, or -1.
    int waitForExit()
    {
        if (!m_process.waitForFinished(kTimeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    // Reads one more message into the replies or notifications.
    bool readMessage()
    {
        const QDeadlineTimer deadline(kTimeoutMs);
        for (;;) {
            m_buffer += m_process.readAllStandardOutput();
            const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                qsizetype length = -1;
                for (const QByteArray& line : m_buffer.left(headerEnd).split('\n')) {
                    if (line.trimmed().toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (length >= 0 && m_buffer.size() >= headerEnd + 4 + length) {
                    const QJsonObject message =
                        QJsonDocument::fromJson(m_buffer.mid(headerEnd + 4, length)).object();
                    m_buffer.remove(0, headerEnd + 4 + length);
                    (message.contains("method") ? m_notifications : m_replies).append(message);
                    return true;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_replies;
    QList<QJsonObject> m_notifications;
    int m_nextId = 1;
};
