/*
 * Runs the debug adapter as a child process and exchanges framed JSON messages with it over its
 * standard streams. send files a handler under the request's number, readOutput gathers the
 * messages that have arrived, and dispatch emits events as a signal and hands a response to the
 * handler with the matching number. Handlers still waiting when the process ends or fails to start
 * are dropped without being called.
 */
#include "features/debug/dap_client.h"

#include "core/frame_reader.h"
#include "core/platform.h"
#include "core/process_messages.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

namespace {

// How long an adapter asked to exit may take before it is killed.
constexpr int shutDownGraceMs = 2000;

} // namespace

DapClient::DapClient(QObject *parent)
    : QObject(parent)
{
    // Its notes on standard error are for other editors' logs.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::started, this, &DapClient::started);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DapClient::readOutput);
    connect(&m_process, &QProcess::finished, this, [this] {
        m_pending.clear();
        emit finished();
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start comes without QProcess::finished; a crash emits that signal too and
        // is handled there.
        if (error != QProcess::FailedToStart)
            return;
        m_pending.clear();
        emit failedToStart(process_messages::startFailure(platform::compilerProgram(), m_process.workingDirectory(),
                                                          m_process.errorString()));
    });
}

DapClient::~DapClient()
{
    // Disconnected first, so that killing the process cannot emit finished() from a client being
    // destroyed.
    m_process.disconnect(this);
    kill();
}

void DapClient::start(const QString &workingFolder)
{
    m_process.setProgram(platform::compilerProgram());
    m_process.setArguments({QStringLiteral("debug")});
    m_process.setWorkingDirectory(workingFolder);
    platform::prepareProcessGroup(m_process);
    m_process.start(QIODevice::ReadWrite);
}

int DapClient::send(const QString &command, const QJsonObject &arguments, ResponseHandler handler)
{
    const int seq = ++m_seq;
    QJsonObject request{{QStringLiteral("seq"), seq},
                        {QStringLiteral("type"), QStringLiteral("request")},
                        {QStringLiteral("command"), command}};
    if (!arguments.isEmpty())
        request.insert(QStringLiteral("arguments"), arguments);
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // A request sent without a handler leaves no entry, and dispatch then ignores its response.
    if (handler)
        m_pending.insert(seq, std::move(handler));
    m_process.write(FrameReader::frame(body));
    return seq;
}

void DapClient::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    platform::killProcessTree(m_process);
    // Reaps the killed adapter; it has ended already, so this does not block.
    m_process.waitForFinished(1000);
}

void DapClient::shutDown()
{
    // Answers that arrive during the shutdown find no handler, so callers hear nothing more
    // through them.
    m_pending.clear();
    if (!isRunning()) {
        deleteLater();
        return;
    }
    // From here the client owns its own lifetime and is deleted once the adapter has exited.
    connect(&m_process, &QProcess::finished, this, &QObject::deleteLater);
    send(QStringLiteral("disconnect"), {{QStringLiteral("terminateDebuggee"), true}});
    // QProcess closes the channel only after the pending data is written, so the disconnect
    // request still goes out before the end of input.
    m_process.closeWriteChannel();
    // The timer is bound to this client: if the adapter exits within 2000 ms, the deletion cancels
    // the kill.
    QTimer::singleShot(shutDownGraceMs, this, &DapClient::kill);
}

void DapClient::readOutput()
{
    m_reader.append(m_process.readAllStandardOutput());
    // Taken into a local list, so the loop needs no member after a handler has deleted the client.
    const QList<QJsonObject> messages = m_reader.takeMessages();
    // A handler may end the session and delete this client.
    const QPointer<DapClient> alive(this);
    for (const QJsonObject &message : messages) {
        dispatch(message);
        if (!alive)
            return;
    }
}

void DapClient::dispatch(const QJsonObject &message)
{
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("event")) {
        emit eventReceived(message.value(QStringLiteral("event")).toString(),
                           message.value(QStringLiteral("body")).toObject());
        return;
    }
    if (type != QLatin1String("response"))
        return;
    // take() removes the entry before the call, so a handler runs at most once and may send new
    // requests itself. An unknown number gives an empty handler. The local copy also outlives the
    // client if the handler deletes it.
    const ResponseHandler handler = m_pending.take(message.value(QStringLiteral("request_seq")).toInt());
    if (!handler)
        return;
    DapResponse response;
    response.success = message.value(QStringLiteral("success")).toBool();
    response.message = message.value(QStringLiteral("message")).toString();
    response.body = message.value(QStringLiteral("body")).toObject();
    handler(response);
}
