#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class Theme;

// The prompt (the current folder followed by "> ") and the input field of a
// session, sharing the row's width equally: the prompt takes at most its half
// and is cut with an ellipsis when longer, the field takes exactly its half.
class TerminalInputRow : public QWidget
{
    Q_OBJECT

public:
    TerminalInputRow(Theme &theme, QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    QString prompt() const { return m_prompt; }
    QLineEdit *field() const { return m_field; }
    QLabel *promptLabel() const { return m_promptLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTheme();
    void layoutChildren();

    Theme &m_theme;
    QString m_prompt;
    QLabel *m_promptLabel;
    QLineEdit *m_field;
};
