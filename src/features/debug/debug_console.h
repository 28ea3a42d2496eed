#pragma once

#include "features/debug/debug_types.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class DebugSession;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class Theme;

// The console of a debug session: what the program prints (errors in red),
// the debugger's notes, and an input line. While the program is stopped a
// typed line is an expression, evaluated in the selected frame, its value
// printed below it; while it runs the line is the program's input, echoed as
// a terminal would. Text reaches the view in one batch per event-loop turn
// and only the last lines are kept.
class DebugConsole : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxLines = 5000;

    DebugConsole(DebugSession &session, Theme &theme, QWidget *parent = nullptr);

    QPlainTextEdit *outputView() const { return m_output; }
    QLineEdit *inputField() const { return m_input; }
    // Everything shown so far, including what waits for the next batch.
    QString text() const;

signals:
    // The program waits for a line: the screen should show the console.
    void inputWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { output, error, note, echo, result };

    void append(const QString &text, Kind kind);
    void appendLine(const QString &text, Kind kind);
    void flush();
    void submit();
    void recall(int step);
    void showInputState();
    void onEnded(std::optional<int> exitCode);
    void applyTheme();
    void styleInput();

    DebugSession &m_session;
    Theme &m_theme;
    QPlainTextEdit *m_output;
    QLineEdit *m_input;
    QTimer *m_flushTimer;
    QList<std::pair<QString, Kind>> m_pending;
    bool m_waitingForInput = false;
    QStringList m_history;
    qsizetype m_historyIndex = 0;
};
