#pragma once

#include "features/debug/dap_message_reader.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QProcess>

#include <functional>

// The answer to one request: success, the adapter's (Nepali) message when it
// failed, and the body.
struct DapResponse
{
    bool success = false;
    QString message;
    QJsonObject body;
};

// Speaks the Debug Adapter Protocol with `tarvik debug` over its standard
// input and output. Requests are written without waiting; each response goes
// to the handler given with its request, events come out as a signal. The
// adapter runs in a process group of its own and is killed with everything it
// started when the client goes away.
class DapClient : public QObject
{
    Q_OBJECT

public:
    using ResponseHandler = std::function<void(const DapResponse &)>;

    explicit DapClient(QObject *parent = nullptr);
    ~DapClient() override;

    // Starts the adapter with the folder as its working folder; started() or
    // failedToStart() follows.
    void start(const QString &workingFolder);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

    // Sends a request and returns its sequence number. The handler runs once
    // with the response, unless the adapter ends first.
    int send(const QString &command, const QJsonObject &arguments = {}, ResponseHandler handler = {});
    // Ends the adapter and everything it started at once.
    void kill();
    // Lets go of the session: no handler runs any more, the adapter is asked
    // to end its program and exit, and is killed if it has not within a
    // moment. The client deletes itself once the adapter has ended.
    void shutDown();

signals:
    void started();
    void failedToStart(const QString &reason);
    void eventReceived(const QString &event, const QJsonObject &body);
    // The adapter has ended, however.
    void finished();

private:
    void readOutput();
    void dispatch(const QJsonObject &message);

    QProcess m_process;
    DapMessageReader m_reader;
    int m_seq = 0;
    QHash<int, ResponseHandler> m_pending;
};
