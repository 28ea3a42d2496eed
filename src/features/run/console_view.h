#pragma once

#include "features/terminal/location_links.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <optional>

class BusyIndicator;
class ConsoleLog;
class ConsoleText;
class QLabel;
class QPlainTextEdit;
class QTextBlock;
class QTextCursor;
class QTimer;
class Theme;

// The output and error text of the last compile or run: a progress indicator
// while busy, the output in light grey, the error text in red below it, or a
// hint while there is nothing to show. It follows a ConsoleLog as the text
// arrives: new text goes into the view in slices of a few milliseconds, one per
// event-loop turn, and lines the log dropped leave the view too, a grey line
// standing for them; the view stays at the end unless the user scrolled up.
// The text is selectable. Every PATH:LINE[:COLUMN] naming an existing file is
// drawn as a link; a click on it asks for that place.
class ConsoleView : public QWidget
{
    Q_OBJECT

public:
    ConsoleView(Theme &theme, ConsoleLog &log, const QString &placeholder, QWidget *parent = nullptr);

    void setBusy(bool busy);
    // Where relative paths in the text are looked up.
    void setLinkFolders(std::function<QStringList()> folders) { m_linkFolders = std::move(folders); }

    BusyIndicator *busyIndicator() const { return m_busy; }
    QPlainTextEdit *textView() const { return m_text; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    // True until all of the log is in the view.
    bool isFilling() const;

signals:
    void locationActivated(const QString &path, int line, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The lines of one stream as the view shows them, by their numbers in
    // the stream's Scrollback.
    struct Region
    {
        const ConsoleText *source = nullptr;
        QTextCharFormat format;
        bool notice = false;
        qsizetype first = 0;
        qsizetype end = 0;
        qsizetype lastLength = 0;
        bool lastCut = false;

        int blocks() const { return (notice ? 1 : 0) + int(end - first); }
    };

    void applyTheme();
    void restart();
    void updateVisibility();
    void scheduleTakeIn();
    void takeIn();
    bool isBehind(const Region &region) const;
    bool takeInRegion(Region &region, const QElapsedTimer &clock);
    void takeInDropped(Region &region, int base);
    void extendLastLine(Region &region, int base);
    void ensureGap();
    int baseOf(const Region &region) const;
    QTextCursor newBlockAt(int number, const QTextCharFormat &format);
    void removeBlocks(int first, int count);
    void setBlockText(int number, const QString &text, const QTextCharFormat &format);
    void followEnd();
    void markLinks(const QTextBlock &block);
    std::optional<LocationLink> linkAt(const QPoint &viewportPosition) const;
    QStringList linkFolders() const;

    Theme &m_theme;
    ConsoleLog &m_log;
    bool m_isBusy = false;
    BusyIndicator *m_busy;
    QPlainTextEdit *m_text;
    QLabel *m_placeholder;
    QTimer *m_takeInTimer;
    QElapsedTimer m_lastTakeIn;
    Region m_output;
    Region m_error;
    // The gap block above the error text is in the document.
    bool m_gap = false;
    // The document holds nothing of the log yet: its one block is free.
    bool m_blank = true;
    QTextCharFormat m_gapFormat;
    QTextCharFormat m_greyFormat;
    bool m_followEnd = true;
    bool m_scrolling = false;
    bool m_takingIn = false;
    std::function<QStringList()> m_linkFolders;
};
