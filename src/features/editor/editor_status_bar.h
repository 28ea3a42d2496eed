#pragma once

#include <QWidget>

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideLanguage();
    void applyTheme();

    Theme &m_theme;
    bool m_terminalVisible = true;
    QLabel *m_language;
    QLabel *m_position;
    QLabel *m_spaces;
    QLabel *m_encoding;
    QToolButton *m_terminalToggle;
};
