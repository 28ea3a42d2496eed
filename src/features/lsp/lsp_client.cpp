#include "features/lsp/lsp_client.h"

#include "core/platform.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// How long a server asked to end may take before it is killed.
constexpr int endGraceMs = 3000;
// A message at least this long is read off the UI thread.
constexpr qsizetype longMessageBytes = 256 * 1024;

QJsonObject message(const QString &method, const QJsonValue &params)
{
    QJsonObject object{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("method"), method}};
    if (!params.isUndefined())
        object.insert(QStringLiteral("params"), params);
    return object;
}

} // namespace

LspClient::LspClient(QObject *parent)
    : QObject(parent)
{
    m_readerThread.setMaxThreadCount(1);
}

LspClient::~LspClient()
{
    stop();
}

void LspClient::start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                      const QJsonObject &initializeParams)
{
    stop();
    m_reader = FrameReader();
    dropUnread();
    m_capabilities = QJsonObject();
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    if (!workingDirectory.isEmpty())
        m_process->setWorkingDirectory(workingDirectory);
    // The server writes nothing there; an unread pipe must never fill up.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &LspClient::readOutput);
    connect(m_process, &QProcess::finished, this, &LspClient::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(Failure::notStarted);
    });
    // Like every program the IDE starts, the server ends with the IDE; it
    // checks the text while the user types and must never slow the typing.
    platform::prepareProcessGroup(*m_process);
    platform::lowerPriority(*m_process);
    m_state = State::starting;
    m_process->start(QIODevice::ReadWrite);
    if (m_state != State::starting)
        return;  // failed to start, already reported
    m_initializeId = m_nextId++;
    m_pending.insert(m_initializeId, Pending{this, [this](const LspResponse &response) { onInitialized(response); }});
    QJsonObject initialize = message(QStringLiteral("initialize"), initializeParams);
    initialize.insert(QStringLiteral("id"), m_initializeId);
    write(initialize);
}

void LspClient::onInitialized(const LspResponse &response)
{
    if (response.isError) {
        fail(Failure::ended);
        return;
    }
    m_capabilities = response.result.toObject().value(QStringLiteral("capabilities")).toObject();
    m_state = State::running;
    write(message(QStringLiteral("initialized"), QJsonObject()));
    for (const QJsonObject &waiting : std::exchange(m_waiting, {}))
        write(waiting);
    emit ready();
}

void LspClient::stop()
{
    if (!isUsable())
        return;
    m_state = State::stopped;
    m_pending.clear();
    m_waiting.clear();
    dropUnread();
    QJsonObject shutdown = message(QStringLiteral("shutdown"), QJsonValue::Undefined);
    shutdown.insert(QStringLiteral("id"), m_nextId++);
    write(shutdown);
    write(message(QStringLiteral("exit"), QJsonValue::Undefined));
    retireProcess();
}

// The process is left to end on its own, outliving this client if need be;
// it is deleted once it has ended.
void LspClient::retireProcess()
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    process->closeWriteChannel();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    process->setParent(QCoreApplication::instance());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(endGraceMs, process, [process] { platform::killProcessTree(*process); });
    // When the application ends first, the server ends with it.
    connect(QCoreApplication::instance(), &QObject::destroyed, process, [process] {
        platform::killProcessTree(*process);
        process->waitForFinished(1000);
    });
}

qint64 LspClient::processId() const
{
    return m_process ? m_process->processId() : 0;
}

int LspClient::request(const QString &method, const QJsonValue &params, QObject *context, ResponseHandler handler)
{
    if (!isUsable())
        return 0;
    const int id = m_nextId++;
    m_pending.insert(id, Pending{context, std::move(handler)});
    QJsonObject request = message(method, params);
    request.insert(QStringLiteral("id"), id);
    send(request);
    return id;
}

void LspClient::cancel(int id)
{
    if (m_pending.remove(id) && isUsable())
        notify(QStringLiteral("$/cancelRequest"), QJsonObject{{QStringLiteral("id"), id}});
}

void LspClient::notify(const QString &method, const QJsonValue &params)
{
    if (isUsable())
        send(message(method, params));
}

void LspClient::send(const QJsonObject &message)
{
    if (m_state == State::starting)
        m_waiting.append(message);
    else
        write(message);
}

void LspClient::write(const QJsonObject &message)
{
    if (m_process)
        m_process->write(FrameReader::frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void LspClient::readOutput()
{
    m_unread += m_reader.feed(m_process->readAllStandardOutput());
    dispatchUnread();
}

// A long message is read off the UI thread: a check's report of thousands of
// problems is megabytes of JSON, a tenth of a second or more to read. The
// messages after it wait for it, so all are handled in the order they came.
void LspClient::dispatchUnread()
{
    const QPointer<LspClient> self(this);
    while (!m_readingAside && !m_unread.isEmpty() && isUsable()) {
        const QByteArray body = m_unread.takeFirst();
        if (body.size() >= longMessageBytes) {
            readAside(body);
            return;
        }
        // A handler may stop this client or delete it.
        if (!dispatch(QJsonDocument::fromJson(body).object()) || !self)
            return;
    }
}

void LspClient::readAside(const QByteArray &body)
{
    m_readingAside = new QFutureWatcher<QJsonObject>(this);
    connect(m_readingAside, &QFutureWatcherBase::finished, this, [this] {
        const QJsonObject object = m_readingAside->result();
        std::exchange(m_readingAside, nullptr)->deleteLater();
        const QPointer<LspClient> self(this);
        if (isUsable() && dispatch(object) && self)
            dispatchUnread();
    });
    m_readingAside->setFuture(
        QtConcurrent::run(&m_readerThread, [body] { return QJsonDocument::fromJson(body).object(); }));
}

// What a server that is gone or replaced said last is not handled.
void LspClient::dropUnread()
{
    m_unread.clear();
    if (QFutureWatcher<QJsonObject> *reading = std::exchange(m_readingAside, nullptr)) {
        reading->disconnect(this);
        reading->deleteLater();
    }
}

// False when this client is gone or stopped meanwhile.
bool LspClient::dispatch(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QString method = object.value(QStringLiteral("method")).toString();
    const QPointer<LspClient> self(this);
    if (!method.isEmpty() && !id.isUndefined() && !id.isNull()) {
        // The client offers nothing a server could ask for.
        write(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                          {QStringLiteral("id"), id},
                          {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), methodNotFound},
                                                                {QStringLiteral("message"), method}}}});
    } else if (!method.isEmpty()) {
        emit notificationReceived(method, object.value(QStringLiteral("params")).toObject());
    } else if (id.isDouble()) {
        const Pending pending = m_pending.take(id.toInt());
        if (!pending.handler || !pending.context)
            return true;  // cancelled, unknown, or its receiver is gone
        LspResponse response;
        const QJsonObject error = object.value(QStringLiteral("error")).toObject();
        response.isError = object.contains(QStringLiteral("error"));
        response.errorCode = error.value(QStringLiteral("code")).toInt();
        response.errorMessage = error.value(QStringLiteral("message")).toString();
        response.result = object.value(QStringLiteral("result"));
        pending.handler(response);
    }
    return self && isUsable();
}

void LspClient::onFinished()
{
    fail(Failure::ended);
}

void LspClient::fail(Failure failure)
{
    if (!isUsable())
        return;
    m_state = State::failed;
    m_pending.clear();
    m_waiting.clear();
    dropUnread();
    retireProcess();
    emit failed(failure);
}
