#include "features/terminal/terminal_session.h"

#include "core/platform.h"

#include <QTimer>

TerminalSession::TerminalSession(int id, const QString &startDir, QObject *parent)
    : QObject(parent)
    , m_id(id)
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

QStringView TerminalSession::lineText(qsizetype index) const
{
    const Span &span = m_spans.at(index);
    return QStringView(m_text).sliced(span.start, span.length);
}

TerminalLine TerminalSession::line(qsizetype index) const
{
    return {lineText(index).toString(), lineColor(index)};
}

QList<TerminalLine> TerminalSession::lines() const
{
    QList<TerminalLine> result;
    result.reserve(m_spans.size());
    for (qsizetype i = 0; i < m_spans.size(); ++i)
        result.append(line(i));
    return result;
}

void TerminalSession::append(QStringView text, QRgb color)
{
    m_spans.append({m_text.size(), text.size(), color});
    m_text.append(text);
    m_longestLine = std::max(m_longestLine, text.size());
}

void TerminalSession::addLine(const QString &text, QRgb color)
{
    if (m_disposed)
        return;
    append(text, color);
    emit linesAdded(m_spans.size() - 1, 1);
    emit changed();
}

void TerminalSession::addLines(const QList<QStringView> &texts, QRgb color)
{
    if (m_disposed || texts.isEmpty())
        return;
    const qsizetype first = m_spans.size();
    for (QStringView text : texts)
        append(text, color);
    emit linesAdded(first, texts.size());
    emit changed();
}

void TerminalSession::clear()
{
    if (m_disposed)
        return;
    m_text = QString();
    m_spans = {};
    m_longestLine = 0;
    emit linesCleared();
    emit changed();
}

void TerminalSession::scrollToBottom()
{
    if (m_disposed)
        return;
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
    if (QProcess *process = m_process) {
        m_process = nullptr;
        platform::killProcessTree(*process);
    }
    emit disposed();
    disconnect();
}
