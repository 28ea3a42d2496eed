#pragma once

#include <QWidget>

class BusyIndicator;
class QLabel;
class QPlainTextEdit;
class QTimer;
class Theme;

// The output and error text of the last compile or run: a progress indicator
// while busy, the output in light grey, the error text in red below it, or a
// hint while there is nothing to show. The texts are shown whole and
// selectable. A huge output goes into the view in batches, one per
// event-loop turn, so the window stays responsive while it fills.
class ConsoleView : public QWidget
{
    Q_OBJECT

public:
    ConsoleView(Theme &theme, const QString &placeholder, QWidget *parent = nullptr);

    void setState(const QString &output, const QString &error, bool busy);

    BusyIndicator *busyIndicator() const { return m_busy; }
    QPlainTextEdit *textView() const { return m_text; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    // True until all of the output and error text is in the view.
    bool isFilling() const;

private:
    void applyTheme();
    void fillText();
    void appendNextBatch();
    void appendError();

    Theme &m_theme;
    QString m_output;
    QString m_error;
    bool m_isBusy = false;
    BusyIndicator *m_busy;
    QPlainTextEdit *m_text;
    QLabel *m_placeholder;
    QTimer *m_fillTimer;
    qsizetype m_filled = 0;
};
