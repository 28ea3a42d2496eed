#pragma once

#include "core/frame_reader.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class QProcess;
template <typename T>
class QFutureWatcher;

// The answer to one request: its result, or the error the server sent.
struct LspResponse
{
    QJsonValue result;
    bool isError = false;
    int errorCode = 0;
    QString errorMessage;
};

// One language server process spoken to over its standard input and output
// (JSON-RPC in Content-Length frames), without ever waiting for it on the
// calling thread. Requests get ids and their answers go to the handler given
// with them; notifications from the server come out as a signal.
class LspClient : public QObject
{
    Q_OBJECT

public:
    enum class State { notStarted, starting, running, stopped, failed };
    // Why the server is gone: it could not be started, or it ended (or never
    // answered initialize) without being asked to.
    enum class Failure { notStarted, ended };
    using ResponseHandler = std::function<void(const LspResponse &)>;

    // JSON-RPC's code for a method the receiver does not have.
    static constexpr int methodNotFound = -32601;

    explicit LspClient(QObject *parent = nullptr);
    ~LspClient() override;

    // Starts the server and sends initialize with the given parameters.
    // Messages sent before its answer wait, then follow "initialized".
    void start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
               const QJsonObject &initializeParams);
    // Asks the server to end (shutdown, exit, end of its input) and lets it
    // end on its own; it is killed if it has not after a few seconds. Answers
    // still to come are dropped.
    void stop();

    State state() const { return m_state; }
    // Messages can be sent: the server is running or starting.
    bool isUsable() const { return m_state == State::starting || m_state == State::running; }
    // What the server announced in its answer to initialize.
    const QJsonObject &serverCapabilities() const { return m_capabilities; }
    // The process id of the server while it runs (for tests), else 0.
    qint64 processId() const;

    // Sends a request; handler runs with the answer unless context is gone or
    // the request was cancelled by then. Returns the request's id, or 0 when
    // the server cannot be reached (then handler never runs).
    int request(const QString &method, const QJsonValue &params, QObject *context, ResponseHandler handler);
    // Forgets a request: its answer, when it comes, is dropped.
    void cancel(int id);
    void notify(const QString &method, const QJsonValue &params);

signals:
    // The server answered initialize; everything sent so far has gone out.
    void ready();
    void notificationReceived(const QString &method, const QJsonObject &params);
    void failed(LspClient::Failure failure);

private:
    struct Pending
    {
        QPointer<QObject> context;
        ResponseHandler handler;
    };

    void send(const QJsonObject &message);
    void write(const QJsonObject &message);
    void readOutput();
    void dispatchUnread();
    void readAside(const QByteArray &body);
    void dropUnread();
    bool dispatch(const QJsonObject &object);
    void onInitialized(const LspResponse &response);
    void onFinished();
    void fail(Failure failure);
    void retireProcess();

    QProcess *m_process = nullptr;
    State m_state = State::notStarted;
    FrameReader m_reader;
    int m_nextId = 1;
    int m_initializeId = 0;
    QHash<int, Pending> m_pending;
    QList<QJsonObject> m_waiting;   // sent before the server was initialized
    QJsonObject m_capabilities;
    QList<QByteArray> m_unread;     // messages come but not yet handled, in order
    QThreadPool m_readerThread;   // reads long messages, one at a time
    QFutureWatcher<QJsonObject> *m_readingAside = nullptr;
};
