/*
 * Runs a process and feeds its output to the session. Both start functions create a command owned
 * by the session, set up its process and launch it; from then on the process's signals drive
 * everything. Output passes through a splitter for each stream, and the command deletes itself
 * once the process has finished or failed to start.
 */
#include "features/terminal/terminal_command.h"

#include "core/colors.h"
#include "core/process_messages.h"
#include "core/platform.h"
#include "features/terminal/terminal_session.h"

namespace {

// Lines are shown trimmed (this also drops carriage returns); blank ones are dropped.
QList<QStringView> shownLines(const QList<QStringView> &lines)
{
    // The trimmed views still point into the splitter's buffers, so they must be used before its
    // next call. Dropping blank lines also removes the empty last line that finish() can return.
    QList<QStringView> shown;
    shown.reserve(lines.size());
    for (QStringView line : lines) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            shown.append(trimmed);
    }
    return shown;
}

} // namespace

void TerminalCommand::start(TerminalSession &session, const QString &commandLine)
{
    auto *command = new TerminalCommand(session);
    command->run(commandLine);
}

void TerminalCommand::startProgram(TerminalSession &session, const QString &program, const QStringList &arguments)
{
    auto *command = new TerminalCommand(session);
    command->m_reportsExitCode = true;
    command->m_process.setProgram(program);
    command->m_process.setArguments(arguments);
    session.setInputProcess(&command->m_process);
    command->launch();
}

TerminalCommand::TerminalCommand(TerminalSession &session)
    : QObject(&session)
    , m_session(&session)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { pipe(m_stdout, QProcess::StandardOutput, colors::text); });
    connect(&m_process, &QProcess::readyReadStandardError, this,
            [this] { pipe(m_stderr, QProcess::StandardError, colors::errorText); });
    connect(&m_process, &QProcess::finished, this, &TerminalCommand::onFinished);
    // Only a failed start is handled here, because QProcess then emits no finished signal. A crash
    // does emit it, and handling that here too would end the command twice.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    connect(&session, &TerminalSession::disposed, this, [this] { platform::killProcessTree(m_process); });
}

TerminalCommand::~TerminalCommand()
{
    // Disconnected first, so that the kill below cannot call handlers on an object being
    // destroyed.
    m_process.disconnect(this);
    platform::killProcessTree(m_process);
    // Reaps the killed process; it has ended already, so this does not block.
    m_process.waitForFinished(1000);
}

void TerminalCommand::run(const QString &commandLine)
{
    platform::setShellCommand(m_process, commandLine);
    launch();
}

void TerminalCommand::launch()
{
    m_process.setWorkingDirectory(m_session->currentDir());
    platform::prepareProcessGroup(m_process);
    // A command started while another is registered does not take its place. Registration precedes
    // start(), which may report a failure before it returns, and untrack() must then find the
    // process.
    if (!m_session->process())
        m_session->setProcess(&m_process);
    m_process.start();
}

void TerminalCommand::pipe(StreamLineSplitter &splitter, QProcess::ProcessChannel channel, QRgb color)
{
    // readAll() reads the current channel only, so the channel is chosen before each read.
    m_process.setReadChannel(channel);
    const QByteArray bytes = m_process.readAll();
    if (m_session)
        m_session->addLines(shownLines(splitter.feed(bytes)), color);
}

void TerminalCommand::flush(StreamLineSplitter &splitter, QRgb color)
{
    if (m_session)
        m_session->addLines(shownLines(splitter.finish()), color);
}

void TerminalCommand::onFinished()
{
    // What is still buffered is read before the splitters are flushed; otherwise the last line
    // would be closed before its remaining text arrived.
    pipe(m_stdout, QProcess::StandardOutput, colors::text);
    pipe(m_stderr, QProcess::StandardError, colors::errorText);
    flush(m_stdout, colors::text);
    flush(m_stderr, colors::errorText);
    untrack();
    if (m_session && m_reportsExitCode) {
        m_session->addLine(QStringLiteral("प्रोग्राम समाप्त भयो (निकास कोड %1)").arg(m_process.exitCode()),
                           colors::dimText);
    }
    if (m_session) {
        m_session->scrollToBottom();
        m_session->requestFocus();
    }
    // This runs inside a signal of m_process, a member, so deleting the command at once would
    // destroy the sender during its own signal.
    deleteLater();
}

void TerminalCommand::onFailedToStart()
{
    untrack();
    if (m_session) {
        m_session->addLine(QStringLiteral("त्रुटि: ")
                               + process_messages::startFailure(m_process.program(), m_process.workingDirectory(),
                                                                m_process.errorString()),
                           colors::errorText);
        m_session->scrollToBottom();
        m_session->requestFocus();
    }
    deleteLater();
}

// Clears only what refers to this command's process, so one that ends leaves another command's
// registration in place.
void TerminalCommand::untrack()
{
    if (m_session && m_session->process() == &m_process)
        m_session->setProcess(nullptr);
    if (m_session && m_session->inputProcess() == &m_process)
        m_session->setInputProcess(nullptr);
}
