#include "features/terminal/terminal_command.h"

#include "core/colors.h"
#include "core/process_messages.h"
#include "core/platform.h"
#include "features/terminal/terminal_session.h"


namespace {

// Lines are shown trimmed (this also drops carriage returns); blank ones are dropped.
QList<QStringView> shownLines(const QList<QStringView> &lines)
{
    QList<QStringView> shown;
    shown.reserve(lines.size());
    for (QStringView line : lines) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            shown.append(trimmed);
    }
    return shown;
}

// The same for a line with styles: the spans follow the trimmed text.
bool trim(StyledText &line)
{
    const QStringView view(line.text);
    const QStringView trimmed = view.trimmed();
    if (trimmed.isEmpty())
        return false;
    const qsizetype leading = trimmed.data() - view.data();
    for (StyleSpan &span : line.spans)
        span.start = std::max<qsizetype>(0, span.start - leading);
    line.text = trimmed.toString();
    return true;
}

QList<TerminalCommand *> commandsOf(TerminalSession &session)
{
    return session.findChildren<TerminalCommand *>(Qt::FindDirectChildrenOnly);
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
    command->m_isProgram = true;
    command->m_process.setProgram(program);
    command->m_process.setArguments(arguments);
    session.setInputProcess(&command->m_process);
    session.setProgram(&command->m_process);
    command->launch();
}

bool TerminalCommand::interrupt(TerminalSession &session)
{
    bool interrupted = false;
    for (TerminalCommand *command : commandsOf(session))
        interrupted = platform::interruptProcessTree(command->m_process) || interrupted;
    return interrupted;
}

bool TerminalCommand::stopProgram(TerminalSession &session)
{
    for (TerminalCommand *command : commandsOf(session)) {
        if (&command->m_process == session.program() && command->m_process.state() != QProcess::NotRunning) {
            command->m_stopped = true;
            platform::killProcessTree(command->m_process);
            return true;
        }
    }
    return false;
}

TerminalCommand::TerminalCommand(TerminalSession &session)
    : QObject(&session)
    , m_session(&session)
    , m_stdout{QProcess::StandardOutput, colors::text, EscapeFilter(colors::text)}
    , m_stderr{QProcess::StandardError, colors::errorText, EscapeFilter(colors::errorText)}
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { pipe(m_stdout); });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] { pipe(m_stderr); });
    connect(&m_process, &QProcess::finished, this, &TerminalCommand::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    connect(&session, &TerminalSession::disposed, this, [this] { platform::killProcessTree(m_process); });
}

TerminalCommand::~TerminalCommand()
{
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
    if (!m_session->process())
        m_session->setProcess(&m_process);
    if (!m_session->inputProcess())
        m_session->setInputProcess(&m_process);
    m_process.start();
}

void TerminalCommand::pipe(Stream &stream)
{
    m_process.setReadChannel(stream.channel);
    const QByteArray bytes = m_process.readAll();
    // Escapes are rare: each chunk is searched for them once, not line by line.
    const bool escapes = stream.escapePending || bytes.contains('\x1b');
    const qsizetype lastBreak = bytes.lastIndexOf('\n');
    stream.escapePending = lastBreak < 0 ? escapes : bytes.indexOf('\x1b', lastBreak) >= 0;
    addLines(stream, stream.splitter.feed(bytes), !escapes && stream.escapes.hasDefaultStyle());
}

void TerminalCommand::addLines(Stream &stream, const QList<QStringView> &lines, bool plain)
{
    if (!m_session)
        return;
    if (plain) {
        m_session->addLines(shownLines(lines), stream.color);
        return;
    }
    QList<StyledText> styled;
    for (QStringView line : lines) {
        StyledText text = stream.escapes.filter(line);
        if (trim(text))
            styled.append(std::move(text));
    }
    m_session->addLines(styled);
}

void TerminalCommand::onFinished()
{
    for (Stream *stream : {&m_stdout, &m_stderr}) {
        pipe(*stream);
        addLines(*stream, stream->splitter.finish(), !stream->escapePending && stream->escapes.hasDefaultStyle());
    }
    untrack();
    if (m_session && m_stopped) {
        m_session->addLine(stoppedLine, colors::dimText);
    } else if (m_session && m_isProgram) {
        m_session->addLine(QStringLiteral("प्रोग्राम समाप्त भयो (निकास कोड %1)").arg(m_process.exitCode()),
                           colors::dimText);
    }
    if (m_session) {
        m_session->scrollToBottom();
        m_session->requestFocus();
    }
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

void TerminalCommand::untrack()
{
    if (!m_session)
        return;
    if (m_session->process() == &m_process)
        m_session->setProcess(nullptr);
    if (m_session->inputProcess() == &m_process)
        m_session->setInputProcess(nullptr);
    if (m_session->program() == &m_process)
        m_session->setProgram(nullptr);
}
