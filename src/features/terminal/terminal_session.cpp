#include "features/terminal/terminal_session.h"

#include "core/platform.h"

#include <QTimer>

#include <algorithm>
#include <iterator>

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

const TerminalSession::Block &TerminalSession::blockOf(qsizetype line) const
{
    const auto block = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), line,
                                        [](qsizetype l, const Block &b) { return l < b.firstLine; });
    return *std::prev(block);
}

QStringView TerminalSession::lineText(qsizetype index) const
{
    const Block &block = blockOf(index);
    const qsizetype start = index == block.firstLine ? 0 : m_lineEnds[size_t(index - 1)];
    return QStringView(block.text).sliced(start, m_lineEnds[size_t(index)] - start);
}

QRgb TerminalSession::lineColor(qsizetype index) const
{
    const auto run = std::upper_bound(m_colorRuns.cbegin(), m_colorRuns.cend(), index,
                                      [](qsizetype line, const ColorRun &r) { return line < r.firstLine; });
    return std::prev(run)->color;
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

void TerminalSession::append(QStringView text, QRgb color)
{
    if (m_colorRuns.isEmpty() || m_colorRuns.last().color != color)
        m_colorRuns.append({lineCount(), color});
    if (m_blocks.isEmpty() || m_blocks.last().text.size() + text.size() > m_blocks.last().text.capacity()) {
        Block block{QString(), lineCount()};
        block.text.reserve(std::max(blockSize, text.size()));
        m_blocks.append(std::move(block));
    }
    QString &blockText = m_blocks.last().text;
    blockText.append(text);
    m_lineEnds.push_back(static_cast<quint32>(blockText.size()));
    m_longestLine = std::max(m_longestLine, text.size());
}

void TerminalSession::addLine(const QString &text, QRgb color)
{
    if (m_disposed)
        return;
    append(text, color);
    emit linesAdded(lineCount() - 1, 1);
    emit changed();
}

void TerminalSession::addLines(const QList<QStringView> &texts, QRgb color)
{
    if (m_disposed || texts.isEmpty())
        return;
    const qsizetype first = lineCount();
    for (QStringView text : texts)
        append(text, color);
    emit linesAdded(first, texts.size());
    emit changed();
}

void TerminalSession::clear()
{
    if (m_disposed)
        return;
    m_blocks = {};
    m_lineEnds.clear();
    m_colorRuns = {};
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
