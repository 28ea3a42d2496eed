#pragma once

#include "features/terminal/location_links.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QVariantAnimation;
class TerminalSession;
class Theme;

// The output of one session as a scrolling list of coloured rows. Only the
// rows on screen are painted, and lines that arrive are taken in once per
// event-loop turn, so a command printing millions of lines keeps the window
// responsive. The last row holds the input row (prompt and field), which
// therefore scrolls with the output as in a console. Rows can be selected
// with the mouse and copied. Every PATH:LINE[:COLUMN] naming an existing file
// is drawn as a link; a click on it asks for that place.
class TerminalOutputView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    TerminalOutputView(TerminalSession &session, Theme &theme, QWidget *parent = nullptr);

    // The widget shown in the last row; the view takes ownership.
    void setInputRow(QWidget *row);
    int rowHeight() const { return m_rowHeight; }
    // Lines taken in from the session so far.
    qsizetype shownLineCount() const { return m_shownLines; }
    bool hasSelection() const { return m_anchorRow >= 0; }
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
    qsizetype rowAt(int viewportY) const;
    int margin() const;
    QList<LocationLink> linksOf(qsizetype row) const;
    std::optional<LocationLink> linkAt(const QPoint &viewportPosition) const;

    QPointer<TerminalSession> m_session;
    Theme &m_theme;
    QWidget *m_inputRow = nullptr;
    QVariantAnimation *m_scrollAnimation;
    qsizetype m_shownLines = 0;
    bool m_takeInScheduled = false;
    int m_rowHeight = 0;
    int m_ascent = 0;
    int m_charWidth = 0;
    qsizetype m_anchorRow = -1;
    qsizetype m_currentRow = -1;
    std::function<QStringList()> m_linkFolders;
};
