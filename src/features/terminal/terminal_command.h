#pragma once

#include "features/terminal/escape_filter.h"
#include "features/terminal/stream_line_splitter.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRgb>
#include <QString>

class TerminalSession;

// One command line running through the system shell in a session's current
// folder. Standard output and standard error stream into the session as
// lines in their colours (colour escapes applied, other escapes dropped). The
// lines typed into the session go to its standard input while it runs. It
// lives as a child of the session; when the session is disposed the command
// and everything it started is killed. A program started with startProgram
// runs directly, without the shell, and its exit code is shown when it ends.
class TerminalCommand : public QObject
{
    Q_OBJECT

public:
    static inline const QString stoppedLine = QStringLiteral("प्रोग्राम रोकियो");

    static void start(TerminalSession &session, const QString &commandLine);
    static void startProgram(TerminalSession &session, const QString &program, const QStringList &arguments);
    // Interrupts every command running in the session, as Ctrl+C does in a
    // terminal; false when none runs.
    static bool interrupt(TerminalSession &session);
    // Ends the session's program (and what it started); false when none runs.
    static bool stopProgram(TerminalSession &session);

    ~TerminalCommand() override;

private:
    explicit TerminalCommand(TerminalSession &session);
    void run(const QString &commandLine);
    void launch();
    // One output stream of the command on its way into the session.
    struct Stream
    {
        QProcess::ProcessChannel channel;
        QRgb color;
        EscapeFilter escapes;
        StreamLineSplitter splitter{};
        // The unfinished last line holds an escape.
        bool escapePending = false;
    };

    void pipe(Stream &stream);
    void addLines(Stream &stream, const QList<QStringView> &lines, bool plain);
    void onFinished();
    void onFailedToStart();
    void untrack();

    QPointer<TerminalSession> m_session;
    QProcess m_process;
    Stream m_stdout;
    Stream m_stderr;
    bool m_isProgram = false;
    bool m_stopped = false;
};
