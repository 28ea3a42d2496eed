#pragma once

#include "features/terminal/stream_line_splitter.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRgb>
#include <QString>

class TerminalSession;

// One command line running through the system shell in a session's current
// folder. Standard output and standard error stream into the session as
// lines in their colours. It lives as a child of the session; when the session
// is disposed the command and everything it started is killed. A program
// started with startProgram runs directly, without the shell: the lines typed
// into the session go to its standard input, and its exit code is shown when
// it ends.
class TerminalCommand : public QObject
{
    Q_OBJECT

public:
    static void start(TerminalSession &session, const QString &commandLine);
    static void startProgram(TerminalSession &session, const QString &program, const QStringList &arguments);

    ~TerminalCommand() override;

private:
    explicit TerminalCommand(TerminalSession &session);
    void run(const QString &commandLine);
    void launch();
    void pipe(StreamLineSplitter &splitter, QProcess::ProcessChannel channel, QRgb color);
    void flush(StreamLineSplitter &splitter, QRgb color);
    void onFinished();
    void onFailedToStart();
    void untrack();

    QPointer<TerminalSession> m_session;
    QProcess m_process;
    StreamLineSplitter m_stdout;
    StreamLineSplitter m_stderr;
    bool m_reportsExitCode = false;
};
