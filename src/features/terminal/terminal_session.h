#pragma once

#include "features/terminal/terminal_line.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <deque>
#include <optional>

// One terminal session: its output lines, current folder, command history with
// up/down navigation, the text of its input line and the process it tracks.
// Sessions outlive the terminal panel, so everything the user sees in one is
// kept here. After dispose() every mutator does nothing, so output that still
// arrives from a killed command is dropped quietly.
class TerminalSession : public QObject
{
    Q_OBJECT

public:
    static inline const QString defaultTitle = QStringLiteral("टर्मिनल");
    static constexpr qsizetype historyLimit = 100;

    TerminalSession(int id, const QString &startDir, QObject *parent = nullptr, const QString &title = defaultTitle);
    ~TerminalSession() override;

    int id() const { return m_id; }
    QString title() const { return m_title; }
    QString homeDir() const { return m_homeDir; }
    QString currentDir() const { return m_currentDir; }
    bool isDisposed() const { return m_disposed; }

    // The input line's text and caret, kept while the panel is rebuilt.
    QString input() const { return m_input; }
    int inputCursor() const { return m_inputCursor; }
    void setInput(const QString &text, int cursor);

    // The output view's scroll position, kept while the panel is rebuilt.
    int scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(int position) { m_scrollPosition = position; }

    // Output lines, oldest first. Lines are packed into large text blocks that
    // are never reallocated, a line's end is 4 bytes, and a colour is stored
    // once per run of lines in that colour, so that a command printing
    // millions of lines costs no allocation and little memory per line.
    qsizetype lineCount() const { return static_cast<qsizetype>(m_lineEnds.size()); }
    QStringView lineText(qsizetype index) const;
    QRgb lineColor(qsizetype index) const;
    TerminalLine line(qsizetype index) const;
    QList<TerminalLine> lines() const;
    // The length of the longest line, in code units.
    qsizetype longestLineLength() const { return m_longestLine; }

    // Newest first.
    const QStringList &history() const { return m_history; }

    // The running process that the session tracks and kills when disposed.
    QProcess *process() const { return m_process; }
    void setProcess(QProcess *process) { m_process = process; }
    // A program run in the session whose standard input takes the lines typed
    // into the input line; nullptr while none runs.
    QProcess *inputProcess() const { return m_inputProcess; }
    void setInputProcess(QProcess *process) { m_inputProcess = process; }

    void addLine(const QString &text, QRgb color);
    // Several lines with one notification; used for streamed output.
    void addLines(const QList<QStringView> &texts, QRgb color);
    void clear();
    // Asks the output view to scroll to the end once the event loop is idle.
    void scrollToBottom();
    void setCurrentDir(const QString &path);
    // Asks the panel to give keyboard focus to this session's input line.
    void requestFocus();

    void recordHistory(const QString &command);
    std::optional<QString> historyUp(const QString &currentInput);
    std::optional<QString> historyDown();
    void resetHistoryNavigation();

    // Kills the tracked process (and what it started) and stops all mutation.
    void dispose();

signals:
    void changed();
    void linesAdded(qsizetype first, qsizetype count);
    void linesCleared();
    void currentDirChanged();
    void scrollToBottomRequested();
    void focusRequested();
    // Emitted once by dispose(); commands still running for the session stop.
    void disposed();

private:
    // Lines never cross blocks; a block holds at least blockSize code units.
    static constexpr qsizetype blockSize = 1 << 17;
    struct Block
    {
        QString text;
        qsizetype firstLine;
    };
    struct ColorRun
    {
        qsizetype firstLine;
        QRgb color;
    };

    void append(QStringView text, QRgb color);
    const Block &blockOf(qsizetype line) const;

    const int m_id;
    const QString m_title;
    const QString m_homeDir;
    QString m_currentDir;
    QString m_input;
    int m_inputCursor = 0;
    int m_scrollPosition = 0;
    QList<Block> m_blocks;
    // The end of each line within its block; a deque grows without copying.
    std::deque<quint32> m_lineEnds;
    QList<ColorRun> m_colorRuns;
    qsizetype m_longestLine = 0;
    QStringList m_history;
    qsizetype m_historyIndex = -1;
    std::optional<QString> m_savedInput;
    QPointer<QProcess> m_process;
    QPointer<QProcess> m_inputProcess;
    bool m_disposed = false;
};
