#pragma once

#include "features/terminal/location_links.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;
class TerminalSession;
class Theme;

// The output of one session as a scrolling list of coloured rows. Only the
// rows on screen are painted (and of a long line only what can be on screen),
// and lines that arrive are taken in once per event-loop turn, so a command
// printing millions of lines keeps the window responsive. When the session
// has dropped old lines, a grey first row says how many. While the view is at
// its end it follows new output; scrolled up, it keeps its lines in place.
// The last row holds the input row (prompt and field), which therefore
// scrolls with the output as in a console. Rows can be selected with the
// mouse and copied. Every PATH:LINE[:COLUMN] naming an existing file is drawn
// as a link; a click on it asks for that place.
class TerminalOutputView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    TerminalOutputView(TerminalSession &session, Theme &theme, QWidget *parent = nullptr);

    // The widget shown in the last row; the view takes ownership.
    void setInputRow(QWidget *row);
    int rowHeight() const { return m_rowHeight; }
    // Lines taken in from the session so far (the dropped ones not counted).
    qsizetype shownLineCount() const { return m_end - m_first; }
    // The dropped lines the grey first row stands for (0: no such row).
    qsizetype shownDroppedCount() const { return m_first; }
    bool hasSelection() const { return m_anchorLine >= 0; }
    // The selected lines joined by line feeds.
    QString selectedText() const;
    void clearSelection();
    // Where relative paths in the output are looked up.
    void setLinkFolders(std::function<QStringList()> folders) { m_linkFolders = std::move(folders); }

signals:
    // A mouse press anywhere on the output.
    void pressed();
    void locationActivated(const QString &path, int line, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyTheme();
    void scheduleTakeIn();
    void takeInNewLines();
    void onCleared();
    void updateScrollRange();
    void placeInputRow();
    void animateToBottom();
    bool isAtEnd() const;
    int noticeRows() const { return m_first > 0 ? 1 : 0; }
    qsizetype rowCount() const { return noticeRows() + m_end - m_first; }
    qsizetype rowAt(int viewportY) const;
    int rowTop(qsizetype row) const;
    // The index in the session of the line shown in that row, or -1.
    qsizetype lineIndexAt(qsizetype row) const;
    void drawLine(QPainter &painter, int y, qsizetype index);
    int margin() const;
    QList<LocationLink> linksOf(qsizetype index) const;
    std::optional<LocationLink> linkAt(const QPoint &viewportPosition) const;

    QPointer<TerminalSession> m_session;
    Theme &m_theme;
    QWidget *m_inputRow = nullptr;
    QVariantAnimation *m_scrollAnimation;
    // Numbers of the first line shown and of the line after the last one, as
    // the session's Scrollback counts them.
    qsizetype m_first = 0;
    qsizetype m_end = 0;
    bool m_takeInScheduled = false;
    QElapsedTimer m_lastTakeIn;
    int m_rowHeight = 0;
    int m_ascent = 0;
    int m_charWidth = 0;
    // The selected lines, by number; -1 when nothing is selected.
    qsizetype m_anchorLine = -1;
    qsizetype m_currentLine = -1;
    std::function<QStringList()> m_linkFolders;
};
