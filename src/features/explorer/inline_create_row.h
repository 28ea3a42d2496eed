#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class Theme;

// The inline creation row of the explorer: an icon, a one-line field with a
// hint, and an error line under it. Enter submits; Escape anywhere in the row
// cancels and is consumed; typing clears a shown error.
class InlineCreateRow : public QWidget
{
    Q_OBJECT

public:
    InlineCreateRow(Theme &theme, bool isFile, int depth, QWidget *parent = nullptr);

    bool isFile() const { return m_isFile; }
    QLineEdit *field() const { return m_field; }
    QString error() const;
    // An empty text hides the error line.
    void setError(const QString &error);

    void applyTheme();

signals:
    void submitted(const QString &text);
    void cancelled();
    // The row's height changed (the error line appeared or went away).
    void heightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Theme &m_theme;
    bool m_isFile;
    int m_depth;
    QLabel *m_icon;
    QLineEdit *m_field;
    QLabel *m_error;
};
