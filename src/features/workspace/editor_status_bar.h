#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;
class Theme;

// The strip under the workspace: the language, the caret position, the count
// of errors in the open files and the message of the one under the caret, the
// fixed indentation and encoding labels, and the terminal toggle.
class EditorStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit EditorStatusBar(Theme &theme, QWidget *parent = nullptr);

    void setPosition(int line, int column);
    void setTerminalVisible(bool visible);
    QString positionText() const;
    void setErrorCount(int count);
    QString errorCountText() const;
    // The message of the problem under the caret; empty when there is none.
    void setCaretProblem(const QString &message);
    QString caretProblem() const;

signals:
    void toggleTerminalRequested();
    void problemsRequested();

private:
    void applyTheme();

    Theme &m_theme;
    bool m_terminalVisible = true;
    ElidedLabel *m_language;
    QLabel *m_position;
    QToolButton *m_errors;
    ElidedLabel *m_caretProblem;
    QLabel *m_spaces;
    QLabel *m_encoding;
    QToolButton *m_terminalToggle;
};
