/*
 * Draws a session's scrollback as rows in a scrolled viewport and turns mouse input into line
 * selections and link clicks. New lines only raise a signal; scheduleTakeIn puts the work off to a
 * timer, and takeInNewLines then moves the shown range m_first to m_end, refits the scroll bars
 * and decides whether to follow the end. Painting and selecting map rows through that range to
 * line numbers that stay the same while old lines drop off the top. A change of range, font or
 * size has to be followed by updateScrollRange and then placeInputRow.
 */
#include "features/terminal/terminal_output_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/terminal/terminal_session.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

TerminalOutputView::TerminalOutputView(TerminalSession &session, Theme &theme, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_session(&session)
    , m_theme(theme)
    , m_scrollAnimation(new QVariantAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(&session, &TerminalSession::linesAdded, this, &TerminalOutputView::scheduleTakeIn);
    connect(&session, &TerminalSession::linesCleared, this, &TerminalOutputView::onCleared);
    connect(&session, &TerminalSession::scrollToBottomRequested, this, &TerminalOutputView::animateToBottom);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_session)
            m_session->setScrollPosition(value);
    });
    connect(&m_theme, &Theme::changed, this, &TerminalOutputView::applyTheme);
    // The range has to be known before applyTheme, which sizes the scroll bar from it. The saved
    // position is read first and set last, because the bar clamps values to its range and reports
    // changes back to the session.
    m_first = session.scrollback().dropped();
    m_end = session.scrollback().end();
    const int savedPosition = session.scrollPosition();
    applyTheme();
    verticalScrollBar()->setValue(savedPosition);
}

void TerminalOutputView::setInputRow(QWidget *row)
{
    m_inputRow = row;
    row->setParent(viewport());
    row->show();
    placeInputRow();
}

QString TerminalOutputView::selectedText() const
{
    if (!hasSelection() || !m_session)
        return {};
    const Scrollback &lines = m_session->scrollback();
    const qsizetype first = std::max(std::min(m_anchorLine, m_currentLine), lines.dropped());
    const qsizetype last = std::min(std::max(m_anchorLine, m_currentLine), lines.end() - 1);
    QStringList texts;
    for (qsizetype line = first; line <= last; ++line)
        texts.append(lines.shownText(line - lines.dropped()));
    return texts.join(QLatin1Char('\n'));
}

void TerminalOutputView::clearSelection()
{
    m_anchorLine = m_currentLine = -1;
    viewport()->update();
}

int TerminalOutputView::margin() const
{
    return m_theme.px(8);
}

void TerminalOutputView::applyTheme()
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, colors::of(colors::bottomPanel));
    viewport()->setPalette(palette);
    setFont(m_theme.codeFont(13));
    const QFontMetrics metrics(font());
    m_ascent = metrics.ascent();
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    // Each output row has 2 px below its text.
    m_rowHeight = metrics.height() + m_theme.px(2);
    updateScrollRange();
    placeInputRow();
    viewport()->update();
}

// New lines are taken in at most once a frame (16 ms): a command printing
// millions of lines repaints the view no more often than a screen shows it.
void TerminalOutputView::scheduleTakeIn()
{
    if (m_takeInScheduled)
        return;
    m_takeInScheduled = true;
    constexpr qint64 frame = 16;
    // A take-in 5 ms ago gives a wait of 11 ms; one 40 ms ago, or none yet, gives 0, which still
    // means a later turn of the event loop.
    const qint64 since = m_lastTakeIn.isValid() ? m_lastTakeIn.elapsed() : frame;
    QTimer::singleShot(int(std::max<qint64>(0, frame - since)), this, &TerminalOutputView::takeInNewLines);
}

bool TerminalOutputView::isAtEnd() const
{
    // A running animation is on its way to the end, so it counts as being there although the value
    // is still smaller.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum()
           || m_scrollAnimation->state() == QAbstractAnimation::Running;
}

void TerminalOutputView::takeInNewLines()
{
    m_takeInScheduled = false;
    m_lastTakeIn.start();
    if (!m_session)
        return;
    const Scrollback &lines = m_session->scrollback();
    // Asked before the range changes: once the maximum has grown, a view that was at its end would
    // no longer look so.
    const bool atEnd = isAtEnd();
    const qsizetype oldRows = rowCount();
    const qsizetype firstNewRow = rowCount();
    // Rows that left the top: the dropped lines, less the grey row that came instead.
    const qsizetype rowsGone = lines.dropped() - m_first - (m_first == 0 && lines.dropped() > 0 ? 1 : 0);
    m_first = lines.dropped();
    m_end = lines.end();
    if (hasSelection() && std::max(m_anchorLine, m_currentLine) < m_first)
        m_anchorLine = m_currentLine = -1;
    updateScrollRange();
    placeInputRow();
    QScrollBar *scrollBar = verticalScrollBar();
    if (atEnd) {
        if (m_scrollAnimation->state() == QAbstractAnimation::Running)
            m_scrollAnimation->setEndValue(scrollBar->maximum());
        else
            scrollBar->setValue(scrollBar->maximum());
    } else if (rowsGone != 0) {
        // Scrolled up, the user keeps reading the same lines while old ones go.
        scrollBar->setValue(scrollBar->value() - int(rowsGone) * m_rowHeight);
    } else if (rowTop(firstNewRow) >= viewport()->height() && rowCount() != oldRows) {
        // Lines that land below the view need no repaint.
        return;
    }
    viewport()->update();
}

void TerminalOutputView::onCleared()
{
    m_first = m_end = 0;
    m_anchorLine = m_currentLine = -1;
    updateScrollRange();
    placeInputRow();
    viewport()->update();
}

void TerminalOutputView::updateScrollRange()
{
    // The extra row is the input row. With 10 rows of 20 px and a margin of 8 this is 16 + 220 =
    // 236, so a viewport 200 px high scrolls from 0 to 36.
    const int contentHeight = 2 * margin() + int(rowCount() + 1) * m_rowHeight;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
    qsizetype longest = m_session ? m_session->longestLineLength() : 0;
    if (longest >= Scrollback::defaultLimits.lineLength)
        longest += Scrollback::cutMarker().size();
    const int contentWidth = 2 * margin() + int(longest) * m_charWidth;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_charWidth);
}

void TerminalOutputView::placeInputRow()
{
    if (!m_inputRow)
        return;
    // One row past the last output row; as rowTop subtracts the scroll position, calling this on
    // each scroll makes the field move with the text.
    const int y = rowTop(rowCount());
    m_inputRow->setGeometry(margin(), y, std::max(0, viewport()->width() - 2 * margin()), m_rowHeight);
}

void TerminalOutputView::animateToBottom()
{
    // Lines that arrived in this turn belong to the end that we scroll to.
    takeInNewLines();
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(verticalScrollBar()->value());
    // The end is taken after the new lines are in; should more arrive while this runs,
    // takeInNewLines moves the end value along.
    m_scrollAnimation->setEndValue(verticalScrollBar()->maximum());
    m_scrollAnimation->start();
}

qsizetype TerminalOutputView::rowAt(int viewportY) const
{
    // With a margin of 8, a row height of 20 and the bar at 40, y = 10 is content position 42, row
    // 2. The top margin can give -1, but a place below the output gives a row past the end, so
    // callers have to check.
    const int contentY = viewportY + verticalScrollBar()->value() - margin();
    if (contentY < 0 || m_rowHeight <= 0)
        return -1;
    return contentY / m_rowHeight;
}

int TerminalOutputView::rowTop(qsizetype row) const
{
    return margin() + int(row) * m_rowHeight - verticalScrollBar()->value();
}

qsizetype TerminalOutputView::lineIndexAt(qsizetype row) const
{
    if (!m_session || row < noticeRows() || row >= rowCount())
        return -1;
    // m_first is what the view has taken in, while dropped() may be ahead of it. With m_first at
    // 10 and 15 really gone, row 3 gives 10 + 3 - 1 - 15 = -3, hence -1.
    const qsizetype index = m_first + row - noticeRows() - m_session->scrollback().dropped();
    // Lines dropped since they were taken in are gone.
    return index >= 0 && index < m_session->lineCount() ? index : -1;
}

void TerminalOutputView::paintEvent(QPaintEvent *event)
{
    if (!m_session)
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    const qsizetype first = std::max<qsizetype>(0, rowAt(event->rect().top()));
    const qsizetype last = std::min(rowCount() - 1, rowAt(event->rect().bottom()));
    const qsizetype selectionFirst = std::min(m_anchorLine, m_currentLine);
    const qsizetype selectionLast = std::max(m_anchorLine, m_currentLine);
    const QColor selection = colors::withOpacity(colors::accent, 0.35);
    for (qsizetype row = first; row <= last; ++row) {
        const int y = rowTop(row);
        if (row < noticeRows()) {
            painter.setPen(colors::of(colors::dimText));
            painter.drawText(QPoint(margin() - horizontalScrollBar()->value(), y + m_ascent),
                             Scrollback::droppedNotice(m_first));
            continue;
        }
        const qsizetype line = m_first + row - noticeRows();
        if (hasSelection() && line >= selectionFirst && line <= selectionLast)
            painter.fillRect(QRect(0, y, viewport()->width(), m_rowHeight), selection);
        const qsizetype index = lineIndexAt(row);
        if (index >= 0)
            drawLine(painter, y, index);
    }
}

namespace {

// Text that the code font draws one fixed advance per character.
bool isFixedWidth(QStringView text)
{
    // Tabs and Devanagari letters, for example, lie outside this range; a line with one of them is
    // measured piece by piece instead.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; });
}

} // namespace

// One line in its styles, its links underlined in the link colour, a cut line
// followed by the grey marker. Only what can be on screen is shaped: a line
// of ten thousand characters costs no more than a screen's width of them.
void TerminalOutputView::drawLine(QPainter &painter, int y, qsizetype index)
{
    const Scrollback &lines = m_session->scrollback();
    const QStringView text = lines.text(index);
    const int scrolled = horizontalScrollBar()->value();
    const int right = viewport()->width();
    const bool fixed = isFixedWidth(text);
    // Even narrow characters are a quarter of the code font's advance wide.
    const qsizetype limit = std::min<qsizetype>(text.size(), (scrolled + right) / std::max(1, m_charWidth / 4) + 64);
    // With 800 px scrolled and 8 px characters this starts at character 99, one before the edge,
    // and x is set to match. A line of mixed widths has to start at 0, since the width of what
    // would be skipped is not known.
    qsizetype from = fixed ? std::clamp<qsizetype>(scrolled / std::max(1, m_charWidth) - 1, 0, limit) : 0;
    int x = margin() - scrolled + int(from) * m_charWidth;

    const QList<StyleSpan> spans = lines.spans(index);
    const QList<LocationLink> links = linksOf(index);
    // Boundaries of styles and links, in order.
    QList<qsizetype> cuts{limit};
    for (const StyleSpan &span : spans)
        cuts.append(span.start);
    for (const LocationLink &link : links)
        cuts << link.start << link.start + link.length;
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (qsizetype cut : cuts) {
        // Passes over cuts that lie left of the starting character or past the limit, and a cut at
        // the start itself, which would make an empty piece.
        if (cut <= from || cut > limit)
            continue;
        // The last span starting at or before from: with spans at 0, 5 and 12 and from = 7,
        // upper_bound finds 12 and the one before it is 5. There has to be such a span; an empty
        // line never gets here, since its limit is 0.
        const auto span = std::prev(std::upper_bound(spans.cbegin(), spans.cend(), from,
                                                     [](qsizetype at, const StyleSpan &s) { return at < s.start; }));
        const bool link = std::any_of(links.cbegin(), links.cend(), [from](const LocationLink &l) {
            return from >= l.start && from < l.start + l.length;
        });
        const QString piece = text.sliced(from, cut - from).toString();
        QFont pieceFont = font();
        pieceFont.setBold(span->style.bold);
        painter.setFont(pieceFont);
        painter.setPen(link ? colors::of(colors::accentLight) : colors::of(span->style.color));
        painter.drawText(QPoint(x, y + m_ascent), piece);
        const int width = fixed ? int(piece.size()) * m_charWidth : QFontMetrics(pieceFont).horizontalAdvance(piece);
        if (link)
            painter.drawLine(x, y + m_ascent + 2, x + width, y + m_ascent + 2);
        x += width;
        from = cut;
        if (x > right)
            break;
    }
    painter.setFont(font());
    // The marker belongs right after the last character, so it is left out when drawing stopped
    // earlier.
    if (lines.isCut(index) && limit == text.size() && x <= right) {
        painter.setPen(colors::of(colors::dimText));
        painter.drawText(QPoint(x, y + m_ascent), Scrollback::cutMarker());
    }
}

QList<LocationLink> TerminalOutputView::linksOf(qsizetype index) const
{
    if (!m_session || index < 0)
        return {};
    const QStringList folders = m_linkFolders ? m_linkFolders() : QStringList{m_session->currentDir()};
    return location_links::find(m_session->lineText(index), folders);
}

std::optional<LocationLink> TerminalOutputView::linkAt(const QPoint &viewportPosition) const
{
    const qsizetype index = lineIndexAt(rowAt(viewportPosition.y()));
    // An index of -1 gives no links, so the early return also guards the lineText call below.
    const QList<LocationLink> links = linksOf(index);
    if (links.isEmpty())
        return std::nullopt;
    const QStringView text = m_session->lineText(index);
    const QFontMetrics metrics(font());
    const int x = viewportPosition.x() - margin() + horizontalScrollBar()->value();
    for (const LocationLink &link : links) {
        const int left = metrics.horizontalAdvance(text.first(link.start).toString());
        const int right = metrics.horizontalAdvance(text.first(link.start + link.length).toString());
        if (x >= left && x < right)
            return link;
    }
    return std::nullopt;
}

void TerminalOutputView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    placeInputRow();
}

void TerminalOutputView::scrollContentsBy(int, int)
{
    placeInputRow();
    viewport()->update();
}

void TerminalOutputView::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    if (event->button() != Qt::LeftButton)
        return;
    // A press on a link ends here and leaves the selection alone.
    if (const std::optional<LocationLink> link = linkAt(event->position().toPoint())) {
        emit locationActivated(link->path, link->line, link->column);
        return;
    }
    const qsizetype index = lineIndexAt(rowAt(event->position().toPoint().y()));
    // Stored as an absolute number, so the selection stays with its text when lines drop. A press
    // outside the lines gives -1, which ends the selection.
    m_anchorLine = m_currentLine = index >= 0 ? m_session->scrollback().dropped() + index : -1;
    viewport()->update();
}

void TerminalOutputView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        viewport()->setCursor(linkAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (!hasSelection())
        return;
    // Dragging above or below the output selects up to its first or last line, never the grey row.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const qsizetype row = std::clamp<qsizetype>(rowAt(event->position().toPoint().y()), noticeRows(),
                                                std::max<qsizetype>(noticeRows(), rowCount() - 1));
    m_currentLine = m_first + row - noticeRows();
    viewport()->update();
}
