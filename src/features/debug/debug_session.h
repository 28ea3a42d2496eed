#pragma once

#include "features/debug/debug_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class DapClient;
class QJsonObject;
struct DapResponse;

// One program under `tarvik debug` at a time, and what the views show of it:
// its state, the call stack with one selected frame, that frame's scopes,
// variables fetched when asked for, and the watch expressions (kept from one
// session to the next). The program's own file is the only one with
// breakpoints. Every request is answered asynchronously; nothing here waits.
class DebugSession : public QObject
{
    Q_OBJECT

public:
    // The thread of every request: the adapter runs the program on one.
    static constexpr int threadId = 1;

    explicit DebugSession(QObject *parent = nullptr);
    ~DebugSession() override;

    // Starts the adapter in the program's folder and launches the program
    // with those breakpoint lines (1-based). Without any breakpoint the
    // program stops before its first statement. False while a session is on.
    bool start(const QString &programPath, const QList<int> &breakpointLines);
    // Ends the session at once: the program and the adapter are ended, the
    // state goes back to idle and ended() is emitted without an exit code.
    void stop();
    // While stopped; nothing otherwise.
    void continueRun();
    void stepOver();
    void stepIn();
    void stepOut();

    DebugState state() const { return m_state; }
    bool isActive() const { return m_state != DebugState::idle; }
    QString programPath() const { return m_programPath; }
    // The adapter's process while a session is on, else 0.
    qint64 adapterProcessId() const;

    // The breakpoints of a file; sent at once while the program's session is on.
    void setBreakpoints(const QString &path, const QList<int> &lines);

    // The call stack of the last stop, innermost first.
    const QList<DebugFrame> &frames() const { return m_frames; }
    int selectedFrameIndex() const { return m_selectedFrame; }
    std::optional<DebugFrame> selectedFrame() const;
    // Shows another frame of the stack: its scopes and the watches in it.
    void selectFrame(int index);
    // The scopes of the selected frame (value empty).
    const QList<DebugVariable> &scopes() const { return m_scopes; }
    // Counts the stops (and the ends of sessions); variable references of an
    // older count mean nothing.
    int stopCount() const { return m_stopCount; }

    // The children of a variable of the current stop. done runs only while
    // context lives and the program has not gone on meanwhile.
    void fetchVariables(int reference, QObject *context, std::function<void(const QList<DebugVariable> &)> done);
    // An expression in a frame (0: the selected one) of the current stop; the
    // result has failed set and the message as value when it cannot be
    // evaluated.
    void evaluate(const QString &expression, int frameId, const QString &context, QObject *receiver,
                  std::function<void(const DebugVariable &)> done);
    // A line typed for the running program: its input.
    void sendInput(const QString &line);

    QStringList watchExpressions() const { return m_watches; }
    void addWatch(const QString &expression);
    void removeWatch(int index);
    // One per watch expression, in order; values only while stopped.
    const QList<DebugVariable> &watchResults() const { return m_watchResults; }

signals:
    void stateChanged(DebugState state);
    // The program stopped and its call stack has arrived; reason as the
    // adapter says (entry, breakpoint, step, pause, exception), description
    // the error message of an exception.
    void stopped(const QString &reason, const QString &description);
    // The selected frame changed (a new stop, or a click on the stack).
    void frameSelected();
    void scopesChanged();
    void watchesChanged();
    void output(const QString &category, const QString &text);
    // The program waits for a line nobody has typed yet (true), or no longer.
    void inputWaitChanged(bool waiting);
    void breakpointsPlaced(const QString &path, const QList<PlacedBreakpoint> &placed);
    // The adapter could not be started, refused the program, or ended in the
    // middle of the session (the session then ends too).
    void failed(const QString &message);
    // The session is over; the exit code when the program ended by itself.
    void ended(std::optional<int> exitCode);

private:
    void setState(DebugState state);
    void onEvent(const QString &event, const QJsonObject &body);
    void launch();
    void sendBreakpoints(const QList<int> &lines);
    void onStopped(const QJsonObject &body);
    void resume(const QString &command);
    void fetchScopes();
    void evaluateWatches();
    void finish();

    QPointer<DapClient> m_client;
    DebugState m_state = DebugState::idle;
    QString m_programPath;
    QList<int> m_launchBreakpoints;
    std::optional<int> m_exitCode;
    // The adapter said the session is over; its exit is expected from then on.
    bool m_terminated = false;
    int m_stopCount = 0;
    QList<DebugFrame> m_frames;
    int m_selectedFrame = -1;
    QList<DebugVariable> m_scopes;
    QStringList m_watches;
    QList<DebugVariable> m_watchResults;
};
