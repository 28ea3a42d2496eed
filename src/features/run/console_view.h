#pragma once

#include "features/terminal/location_links.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BusyIndicator;
class QLabel;
class QPlainTextEdit;
class QTextBlock;
class QTimer;
class Theme;

// The output and error text of the last compile or run: a progress indicator
// while busy, the output in light grey, the error text in red below it, or a
// hint while there is nothing to show. The texts are shown whole and
// selectable. A huge output goes into the view in batches, one per
// event-loop turn, so the window stays responsive while it fills. Every
// PATH:LINE[:COLUMN] naming an existing file is drawn as a link; a click on it
// asks for that place.
class ConsoleView : public QWidget
{
    Q_OBJECT

public:
    ConsoleView(Theme &theme, const QString &placeholder, QWidget *parent = nullptr);

    void setState(const QString &output, const QString &error, bool busy);
    // Where relative paths in the text are looked up.
    void setLinkFolders(std::function<QStringList()> folders) { m_linkFolders = std::move(folders); }

    BusyIndicator *busyIndicator() const { return m_busy; }
    QPlainTextEdit *textView() const { return m_text; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    // True until all of the output and error text is in the view.
    bool isFilling() const;

signals:
    void locationActivated(const QString &path, int line, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();
    void fillText();
    void appendNextBatch();
    void appendError();
    void markLinks(const QTextBlock &from);
    std::optional<LocationLink> linkAt(const QPoint &viewportPosition) const;
    QStringList linkFolders() const;

    Theme &m_theme;
    QString m_output;
    QString m_error;
    bool m_isBusy = false;
    BusyIndicator *m_busy;
    QPlainTextEdit *m_text;
    QLabel *m_placeholder;
    QTimer *m_fillTimer;
    qsizetype m_filled = 0;
    std::function<QStringList()> m_linkFolders;
};
