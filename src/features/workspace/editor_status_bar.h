#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;
class Theme;

// The strip under the workspace: the language, the caret position, the fixed
// indentation and encoding labels, and the terminal toggle.
class EditorStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit EditorStatusBar(Theme &theme, QWidget *parent = nullptr);

    void setPosition(int line, int column);
    void setTerminalVisible(bool visible);
    QString positionText() const;

signals:
    void toggleTerminalRequested();

private:
    void applyTheme();

    Theme &m_theme;
    bool m_terminalVisible = true;
    ElidedLabel *m_language;
    QLabel *m_position;
    QLabel *m_spaces;
    QLabel *m_encoding;
    QToolButton *m_terminalToggle;
};
