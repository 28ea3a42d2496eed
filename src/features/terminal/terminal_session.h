#pragma once

#include "features/terminal/scrollback.h"
#include "features/terminal/terminal_line.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QStringView>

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

    // Output lines, oldest first, in a bounded Scrollback: a command printing
    // forever keeps only the newest lines, the dropped ones are counted.
    const Scrollback &scrollback() const { return m_lines; }
    qsizetype lineCount() const { return m_lines.count(); }
    qsizetype droppedLineCount() const { return m_lines.dropped(); }
    QStringView lineText(qsizetype index) const { return m_lines.text(index); }
    QRgb lineColor(qsizetype index) const { return m_lines.style(index).color; }
    TerminalLine line(qsizetype index) const;
    QList<TerminalLine> lines() const;
    // The length of the longest line, in code units.
    qsizetype longestLineLength() const { return m_lines.longestLineLength(); }

    // Newest first.
    const QStringList &history() const { return m_history; }

    // The running process that the session tracks and kills when disposed.
    QProcess *process() const { return m_process; }
    void setProcess(QProcess *process) { m_process = process; }
    // The running command or program whose standard input takes the lines
    // typed into the input line (the first started while none had it);
    // nullptr while none runs.
    QProcess *inputProcess() const { return m_inputProcess; }
    void setInputProcess(QProcess *process) { m_inputProcess = process; }
    // The program run in the session from the editor (Ctrl+F5), which the
    // editor's stop command ends; nullptr while none runs.
    QProcess *program() const { return m_program; }
    void setProgram(QProcess *process);

    void addLine(const QString &text, QRgb color);
    // Several lines with one notification; used for streamed output.
    void addLines(const QList<QStringView> &texts, QRgb color);
    void addLines(const QList<StyledText> &lines);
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
    // New lines, and perhaps old ones dropped.
    void linesAdded();
    void linesCleared();
    void currentDirChanged();
    void scrollToBottomRequested();
    void focusRequested();
    void programChanged();
    // Emitted once by dispose(); commands still running for the session stop.
    void disposed();

private:
    const int m_id;
    const QString m_title;
    const QString m_homeDir;
    QString m_currentDir;
    QString m_input;
    int m_inputCursor = 0;
    int m_scrollPosition = 0;
    Scrollback m_lines;
    QStringList m_history;
    qsizetype m_historyIndex = -1;
    std::optional<QString> m_savedInput;
    QPointer<QProcess> m_process;
    QPointer<QProcess> m_inputProcess;
    QPointer<QProcess> m_program;
    bool m_disposed = false;
};
