/*
 * Runs one program at a time through a DapClient that start() creates and stop() or finish() lets
 * go of. The answer to initialize triggers launch, setBreakpoints and configurationDone, in that
 * order. Each stopped event leads to a stack request, whose answer selects the top frame, which in
 * turn fetches the scopes and evaluates the watches. Answers come later, so requests tied to a
 * stop remember m_stopCount and their handlers drop the answer once it has changed; onStopped(),
 * resume() and finish() advance it.
 */
#include "features/debug/debug_session.h"

#include "core/platform.h"
#include "features/debug/dap_client.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

QJsonObject threadArguments()
{
    return {{QStringLiteral("threadId"), DebugSession::threadId}};
}

// The keys are parameters because the answers differ: a variable has its text under "value", an
// evaluated expression under "result". A field that is absent reads as an empty string or 0, and
// fetchVariables() turns down a reference of 0.
DebugVariable variableFrom(const QJsonObject &object, const QString &nameKey, const QString &valueKey)
{
    DebugVariable variable;
    variable.name = object.value(nameKey).toString();
    variable.value = object.value(valueKey).toString();
    variable.type = object.value(QStringLiteral("type")).toString();
    variable.reference = object.value(QStringLiteral("variablesReference")).toInt();
    return variable;
}

QList<DebugVariable> variablesFrom(const QJsonArray &array, const QString &valueKey)
{
    QList<DebugVariable> variables;
    variables.reserve(array.size());
    for (const QJsonValue &value : array)
        variables.append(variableFrom(value.toObject(), QStringLiteral("name"), valueKey));
    return variables;
}

DebugFrame frameFrom(const QJsonObject &object)
{
    DebugFrame frame;
    frame.id = object.value(QStringLiteral("id")).toInt();
    frame.name = object.value(QStringLiteral("name")).toString();
    // Native separators give the path the same form as m_programPath. A frame without a source
    // gets an empty path.
    frame.path = QDir::toNativeSeparators(
        object.value(QStringLiteral("source")).toObject().value(QStringLiteral("path")).toString());
    frame.line = object.value(QStringLiteral("line")).toInt();
    frame.column = object.value(QStringLiteral("column")).toInt();
    return frame;
}

} // namespace

DebugSession::DebugSession(QObject *parent)
    : QObject(parent)
{
}

DebugSession::~DebugSession() = default;

bool DebugSession::start(const QString &programPath, const QList<int> &breakpointLines)
{
    if (isActive())
        return false;
    // setBreakpoints() converts its path in the same way before it compares the two.
    m_programPath = QDir::toNativeSeparators(QFileInfo(programPath).absoluteFilePath());
    m_launchBreakpoints = breakpointLines;
    m_exitCode.reset();
    // Tells an expected exit from a crash: it stays false until the adapter reports that the
    // program has terminated.
    m_terminated = false;
    m_client = new DapClient(this);
    connect(m_client, &DapClient::started, this, [this] {
        m_client->send(QStringLiteral("initialize"),
                       {{QStringLiteral("adapterID"), QStringLiteral("tarvik")},
                        {QStringLiteral("clientName"), QStringLiteral("तार्विक IDE")},
                        {QStringLiteral("linesStartAt1"), true},
                        {QStringLiteral("columnsStartAt1"), true},
                        {QStringLiteral("pathFormat"), QStringLiteral("path")}},
                       [this](const DapResponse &) { launch(); });
    });
    connect(m_client, &DapClient::failedToStart, this, [this](const QString &reason) {
        emit failed(QStringLiteral("डिबगर सुरु गर्न सकिएन: ") + reason);
        finish();
    });
    connect(m_client, &DapClient::eventReceived, this, &DebugSession::onEvent);
    connect(m_client, &DapClient::finished, this, [this] {
        // An adapter that ends before its program did has crashed or was killed.
        if (!m_terminated)
            emit failed(QStringLiteral("डिबगर (%1 debug) बीचमै बन्द भयो, त्यसैले डिबग सत्र सकियो।")
                            .arg(platform::compilerProgram()));
        finish();
    });
    // The state changes before the adapter starts, so listeners have cleared the old session
    // before the new one reports anything. A failed start also needs it: finish() returns early
    // while the state is idle and would not emit ended().
    setState(DebugState::starting);
    m_client->start(QFileInfo(m_programPath).absolutePath());
    return true;
}

// The program starts once launch and configurationDone have both arrived;
// breakpoints sent after launch are placed at once.
void DebugSession::launch()
{
    // Without breakpoints the program is asked to stop on entry, as it could otherwise run to its
    // end without a stop; with at least one it runs until something stops it.
    m_client->send(QStringLiteral("launch"),
                   {{QStringLiteral("program"), m_programPath},
                    {QStringLiteral("cwd"), QFileInfo(m_programPath).absolutePath()},
                    {QStringLiteral("stopOnEntry"), m_launchBreakpoints.isEmpty()}},
                   [this](const DapResponse &response) {
                       if (response.success)
                           return;
                       // Emitted before stop(), so the reason is shown ahead of the notice that
                       // the session ended.
                       emit failed(response.message);
                       stop();
                   });
    sendBreakpoints(m_launchBreakpoints);
    m_client->send(QStringLiteral("configurationDone"), {}, [this](const DapResponse &) {
        // If a stopped event was handled before this answer, the state is already stopped and must
        // not go back to running.
        if (m_state == DebugState::starting)
            setState(DebugState::running);
    });
}

void DebugSession::stop()
{
    if (!isActive())
        return;
    if (m_client) {
        // Disconnected first, because the client's finished() would otherwise be reported as a
        // crash and could end a session started since.
        m_client->disconnect(this);
        m_client->shutDown();
        // Only the pointer is dropped: after shutDown() the client deletes itself.
        m_client = nullptr;
    }
    finish();
}

void DebugSession::finish()
{
    if (m_client) {
        m_client->disconnect(this);
        // This can run inside one of the client's own signals, so the client must not be deleted
        // on the spot.
        m_client->deleteLater();
        m_client = nullptr;
    }
    // Keeps ended() to one emission per session.
    if (m_state == DebugState::idle)
        return;
    // Answers still on their way belong to a stop that is over and are dropped.
    ++m_stopCount;
    m_frames.clear();
    m_selectedFrame = -1;
    m_scopes.clear();
    // The watch expressions stay for the next session; only their values are emptied.
    for (DebugVariable &result : m_watchResults)
        result = DebugVariable{result.name, QString(), QString(), 0, false};
    // Everything is reset before the first signal, so a listener that reads the session finds no
    // remains of the old one. ended() comes last, after the views have been told to refresh.
    setState(DebugState::idle);
    emit frameSelected();
    emit scopesChanged();
    emit watchesChanged();
    emit ended(m_exitCode);
}

void DebugSession::setState(DebugState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Gives 0 when there is no adapter.
qint64 DebugSession::adapterProcessId() const
{
    return m_client ? m_client->processId() : 0;
}

void DebugSession::onEvent(const QString &event, const QJsonObject &body)
{
    if (event == QLatin1String("stopped")) {
        onStopped(body);
    } else if (event == QLatin1String("output")) {
        emit output(body.value(QStringLiteral("category")).toString(), body.value(QStringLiteral("output")).toString());
    } else if (event == QLatin1String("tarvikInput")) {
        emit inputWaitChanged(body.value(QStringLiteral("waiting")).toBool());
    } else if (event == QLatin1String("exited")) {
        // Kept until finish() hands it on with ended(), since the adapter itself is still running.
        m_exitCode = body.value(QStringLiteral("exitCode")).toInt();
    } else if (event == QLatin1String("terminated")) {
        // From here on the adapter's exit is expected, and the finished() handler reports no
        // failure.
        m_terminated = true;
        // The adapter exits after disconnect; finish() follows its end.
        if (m_client)
            m_client->send(QStringLiteral("disconnect"));
    }
}

void DebugSession::setBreakpoints(const QString &path, const QList<int> &lines)
{
    // Breakpoints in a file other than the program's own are not sent.
    if (m_client && m_state != DebugState::idle
        && QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) == m_programPath)
        sendBreakpoints(lines);
}

void DebugSession::sendBreakpoints(const QList<int> &lines)
{
    QJsonArray breakpoints;
    // The request replaces all breakpoints of the source, so the list must be complete, and an
    // empty one clears them.
    for (const int line : lines)
        breakpoints.append(QJsonObject{{QStringLiteral("line"), line}});
    const QJsonObject arguments{
        {QStringLiteral("source"), QJsonObject{{QStringLiteral("path"), m_programPath}}},
        {QStringLiteral("breakpoints"), breakpoints}};
    m_client->send(QStringLiteral("setBreakpoints"), arguments, [this, lines](const DapResponse &response) {
        const QJsonArray answers = response.body.value(QStringLiteral("breakpoints")).toArray();
        QList<PlacedBreakpoint> placed;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject answer = i < answers.size() ? answers[i].toObject() : QJsonObject();
            placed.append(PlacedBreakpoint{lines[i], answer.value(QStringLiteral("line")).toInt(lines[i]),
                                           answer.value(QStringLiteral("verified")).toBool(),
                                           answer.value(QStringLiteral("message")).toString()});
        }
        emit breakpointsPlaced(m_programPath, placed);
    });
}

void DebugSession::onStopped(const QJsonObject &body)
{
    ++m_stopCount;
    // The stack of the last stop is no longer where the program is.
    m_frames.clear();
    m_selectedFrame = -1;
    // Listeners to stateChanged() find no frames yet; those that need the stack wait for
    // stopped().
    setState(DebugState::stopped);
    const int stop = m_stopCount;
    const QString reason = body.value(QStringLiteral("reason")).toString();
    const QString description = body.value(QStringLiteral("description")).toString();
    m_client->send(QStringLiteral("stackTrace"), threadArguments(),
                   [this, stop, reason, description](const DapResponse &response) {
                       if (stop != m_stopCount)
                           return;
                       const QJsonArray frames = response.body.value(QStringLiteral("stackFrames")).toArray();
                       for (const QJsonValue &frame : frames)
                           m_frames.append(frameFrom(frame.toObject()));
                       // Receivers of stopped() see the new frames with none selected.
                       // selectFrame(0) then selects the top one; with an empty stack it returns
                       // at once, and neither scopes nor watches are requested.
                       emit stopped(reason, description);
                       selectFrame(0);
                   });
}

void DebugSession::continueRun()
{
    resume(QStringLiteral("continue"));
}

void DebugSession::stepOver()
{
    resume(QStringLiteral("next"));
}

void DebugSession::stepIn()
{
    resume(QStringLiteral("stepIn"));
}

void DebugSession::stepOut()
{
    resume(QStringLiteral("stepOut"));
}

// The frames and variables stay on screen until the next stop replaces
// them, so a step does not blank the views; their references lapse at once.
void DebugSession::resume(const QString &command)
{
    // A second command given before the next stop finds the state running and is ignored, so steps
    // do not queue up.
    if (m_state != DebugState::stopped || !m_client)
        return;
    ++m_stopCount;
    // Changed here and not on the adapter's answer, because DebugController::step() reads the
    // state right after the call.
    setState(DebugState::running);
    m_client->send(command, threadArguments());
}

// While the program runs after a stop this still gives the frame selected at that stop, since
// resume() keeps the frames and the index.
std::optional<DebugFrame> DebugSession::selectedFrame() const
{
    if (m_selectedFrame < 0 || m_selectedFrame >= m_frames.size())
        return std::nullopt;
    return m_frames[m_selectedFrame];
}

void DebugSession::selectFrame(int index)
{
    // Frames kept on screen during a run cannot be selected, as the adapter no longer answers for
    // them.
    if (m_state != DebugState::stopped || index < 0 || index >= m_frames.size())
        return;
    m_selectedFrame = index;
    // At this signal m_scopes still holds the previous scopes; scopesChanged() follows when the
    // new ones arrive.
    emit frameSelected();
    fetchScopes();
    evaluateWatches();
}

void DebugSession::fetchScopes()
{
    const int stop = m_stopCount;
    const int frame = m_selectedFrame;
    m_client->send(QStringLiteral("scopes"), {{QStringLiteral("frameId"), m_frames[frame].id}},
                   [this, stop, frame](const DapResponse &response) {
                       // Choosing another frame does not advance m_stopCount, so the index is
                       // compared too: an answer for frame 0 that arrives after frame 2 was chosen
                       // is dropped.
                       if (stop != m_stopCount || frame != m_selectedFrame)
                           return;
                       // A scope has a name and a reference but no value, so no value key is
                       // given.
                       m_scopes = variablesFrom(response.body.value(QStringLiteral("scopes")).toArray(), QString());
                       emit scopesChanged();
                   });
}

void DebugSession::fetchVariables(int reference, QObject *context,
                                  std::function<void(const QList<DebugVariable> &)> done)
{
    // A caller cannot count on done being called: nothing happens for a refused request, a failed
    // answer or a stop that has passed.
    if (m_state != DebugState::stopped || !m_client || reference <= 0)
        return;
    const int stop = m_stopCount;
    // The QPointer becomes null when the context object is destroyed, so done does not run for a
    // receiver that is gone. A null context has the same effect.
    m_client->send(QStringLiteral("variables"), {{QStringLiteral("variablesReference"), reference}},
                   [this, stop, receiver = QPointer(context), done = std::move(done)](const DapResponse &response) {
                       if (!receiver || stop != m_stopCount || !response.success)
                           return;
                       done(variablesFrom(response.body.value(QStringLiteral("variables")).toArray(),
                                          QStringLiteral("value")));
                   });
}

void DebugSession::evaluate(const QString &expression, int frameId, const QString &context, QObject *receiver,
                            std::function<void(const DebugVariable &)> done)
{
    if (m_state != DebugState::stopped || !m_client)
        return;
    // Frame id 0 stands for the selected frame. If none is selected the id is left out of the
    // request, which by the protocol means the global scope.
    if (frameId == 0 && selectedFrame())
        frameId = selectedFrame()->id;
    QJsonObject arguments{{QStringLiteral("expression"), expression}, {QStringLiteral("context"), context}};
    if (frameId > 0)
        arguments.insert(QStringLiteral("frameId"), frameId);
    const int stop = m_stopCount;
    m_client->send(QStringLiteral("evaluate"), arguments,
                   [this, stop, expression, guard = QPointer(receiver), done = std::move(done)](
                       const DapResponse &response) {
                       if (!guard || stop != m_stopCount)
                           return;
                       DebugVariable result;
                       // Unlike in fetchVariables(), a failure does reach done, with the adapter's
                       // message as the value and failed set. Callers that count their answers
                       // rely on this.
                       if (response.success) {
                           result = variableFrom(response.body, QString(), QStringLiteral("result"));
                       } else {
                           result.value = response.message;
                           result.failed = true;
                       }
                       // The answer carries no name of its own, so the expression serves as one.
                       result.name = expression;
                       done(result);
                   });
}

void DebugSession::sendInput(const QString &line)
{
    if (m_state != DebugState::running || !m_client)
        return;
    // Input travels as an evaluate request in the "repl" context, as the console's expressions do.
    // Only the program's state separates the two uses, hence the check for running above.
    m_client->send(QStringLiteral("evaluate"),
                   {{QStringLiteral("expression"), line}, {QStringLiteral("context"), QStringLiteral("repl")}});
}

void DebugSession::addWatch(const QString &expression)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty())
        return;
    // Both lists change together, so that an index means the same watch in each. The empty result
    // lets the row appear before its value is known.
    m_watches.append(trimmed);
    m_watchResults.append(DebugVariable{trimmed, QString(), QString(), 0, false});
    emit watchesChanged();
    evaluateWatches();
}

void DebugSession::removeWatch(int index)
{
    if (index < 0 || index >= m_watches.size())
        return;
    m_watches.removeAt(index);
    m_watchResults.removeAt(index);
    // The results that remain are still valid, so nothing is evaluated again.
    emit watchesChanged();
}

// All results come in one change, once every expression has answered.
void DebugSession::evaluateWatches()
{
    if (m_state != DebugState::stopped || m_watches.isEmpty())
        return;
    const int stop = m_stopCount;
    // Selecting another frame starts a round of its own, and the answers of this one must not
    // overwrite it.
    const int frame = m_selectedFrame;
    // The copy shows the handlers whether a watch was added or removed meanwhile, in which case
    // the results would no longer line up with the rows.
    const QStringList watches = m_watches;
    auto results = std::make_shared<QList<DebugVariable>>(watches.size());
    auto waiting = std::make_shared<qsizetype>(watches.size());
    for (qsizetype i = 0; i < watches.size(); ++i) {
        evaluate(watches[i], 0, QStringLiteral("watch"), this,
                 [this, stop, frame, watches, results, waiting, i](const DebugVariable &result) {
                     (*results)[i] = result;
                     // With three watches the first two answers only fill their slots, whatever
                     // their order, and the third publishes the list. Failed expressions count
                     // down as well.
                     if (--*waiting > 0 || stop != m_stopCount || frame != m_selectedFrame || watches != m_watches)
                         return;
                     m_watchResults = *results;
                     emit watchesChanged();
                 });
    }
}
