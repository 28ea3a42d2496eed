/*
 * Keeps a terminal's state apart from its view and announces output, folder and program changes by
 * signals. New lines go into the scrollback first, then the specific signal fires, then changed.
 * historyUp and historyDown share an index, where -1 means the user's own draft, and the draft
 * saved on leaving it. After dispose a flag turns output, folder, scroll and focus calls into
 * no-ops.
 */
#include "features/terminal/terminal_session.h"

#include "core/platform.h"

#include <QTimer>


TerminalSession::TerminalSession(int id, const QString &startDir, QObject *parent, const QString &title)
    : QObject(parent)
    , m_id(id)
    , m_title(title)
    , m_homeDir(startDir)
    , m_currentDir(startDir)
{
}

TerminalSession::~TerminalSession()
{
    dispose();
}

void TerminalSession::setInput(const QString &text, int cursor)
{
    m_input = text;
    m_inputCursor = cursor;
}

TerminalLine TerminalSession::line(qsizetype index) const
{
    return {lineText(index).toString(), lineColor(index)};
}

QList<TerminalLine> TerminalSession::lines() const
{
    QList<TerminalLine> result;
    result.reserve(lineCount());
    for (qsizetype i = 0; i < lineCount(); ++i)
        result.append(line(i));
    return result;
}

void TerminalSession::setProgram(QProcess *process)
{
    if (m_program == process)
        return;
    m_program = process;
    emit programChanged();
}

void TerminalSession::addLine(const QString &text, QRgb color)
{
    if (m_disposed)
        return;
    m_lines.append(text, TextStyle{color, false});
    emit linesAdded();
    emit changed();
}

void TerminalSession::addLines(const QList<QStringView> &texts, QRgb color)
{
    if (m_disposed || texts.isEmpty())
        return;
    m_lines.append(texts, TextStyle{color, false});
    emit linesAdded();
    emit changed();
}

void TerminalSession::addLines(const QList<StyledText> &lines)
{
    if (m_disposed || lines.isEmpty())
        return;
    for (const StyledText &line : lines)
        m_lines.append(line.text, line.spans);
    emit linesAdded();
    emit changed();
}

void TerminalSession::clear()
{
    if (m_disposed)
        return;
    m_lines.clear();
    emit linesCleared();
    emit changed();
}

void TerminalSession::scrollToBottom()
{
    if (m_disposed)
        return;
    // The zero timer lets queued work run before the view scrolls. The session may be disposed in
    // between, so the flag is tested again.
    QTimer::singleShot(0, this, [this] {
        if (!m_disposed)
            emit scrollToBottomRequested();
    });
}

void TerminalSession::setCurrentDir(const QString &path)
{
    if (m_disposed)
        return;
    m_currentDir = path;
    emit currentDirChanged();
    emit changed();
}

void TerminalSession::requestFocus()
{
    if (!m_disposed)
        emit focusRequested();
}

void TerminalSession::recordHistory(const QString &command)
{
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty())
        return;
    // Only a repeat of the newest entry is skipped; an older equal command stays and is stored
    // again.
    if (!m_history.isEmpty() && m_history.first() == trimmed)
        return;
    m_history.prepend(trimmed);
    if (m_history.size() > historyLimit)
        m_history.removeLast();
    resetHistoryNavigation();
}

std::optional<QString> TerminalSession::historyUp(const QString &currentInput)
{
    if (m_history.isEmpty())
        return std::nullopt;
    if (m_historyIndex == -1)
        m_savedInput = currentInput;
    // Skips entries equal to what is shown, so Up visibly changes the line. With history [ls, cd]
    // and draft "ls", index 0 is passed over and "cd" at 1 returned; another Up gives nullopt and
    // the index stays 1.
    const QString reference = m_historyIndex >= 0 ? m_history.at(m_historyIndex) : currentInput;
    qsizetype index = m_historyIndex + 1;
    while (index < m_history.size() && m_history.at(index) == reference)
        ++index;
    if (index >= m_history.size())
        return std::nullopt;
    m_historyIndex = index;
    return m_history.at(index);
}

std::optional<QString> TerminalSession::historyDown()
{
    if (m_historyIndex < 0)
        return std::nullopt;
    if (m_historyIndex > 0) {
        --m_historyIndex;
        return m_history.at(m_historyIndex);
    }
    // Stepping below the newest entry returns the saved draft.
    m_historyIndex = -1;
    const QString saved = m_savedInput.value_or(QString());
    m_savedInput.reset();
    return saved;
}

void TerminalSession::resetHistoryNavigation()
{
    m_historyIndex = -1;
    m_savedInput.reset();
}

void TerminalSession::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The flag and pointer change before the kill, so code reacting to it finds a disposed session
    // without a process.
    if (QProcess *process = m_process) {
        m_process = nullptr;
        platform::killProcessTree(*process);
    }
    emit disposed();
    // Must follow the signal, since it cuts every listener off.
    disconnect();
}
