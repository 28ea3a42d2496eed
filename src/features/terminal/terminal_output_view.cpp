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
    m_shownLines = session.lineCount();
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
    const qsizetype first = std::min(m_anchorRow, m_currentRow);
    const qsizetype last = std::min(std::max(m_anchorRow, m_currentRow), m_shownLines - 1);
    QStringList lines;
    for (qsizetype row = first; row <= last; ++row)
        lines.append(m_session->lineText(row).toString());
    return lines.join(QLatin1Char('\n'));
}

void TerminalOutputView::clearSelection()
{
    m_anchorRow = m_currentRow = -1;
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

void TerminalOutputView::scheduleTakeIn()
{
    if (m_takeInScheduled)
        return;
    m_takeInScheduled = true;
    QTimer::singleShot(0, this, &TerminalOutputView::takeInNewLines);
}

void TerminalOutputView::takeInNewLines()
{
    m_takeInScheduled = false;
    if (!m_session)
        return;
    const qsizetype firstNew = m_shownLines;
    m_shownLines = m_session->lineCount();
    updateScrollRange();
    placeInputRow();
    // Output does not scroll the view: lines that land below it need no repaint.
    const int firstNewY = margin() + int(firstNew) * m_rowHeight - verticalScrollBar()->value();
    if (firstNewY < viewport()->height())
        viewport()->update();
}

void TerminalOutputView::onCleared()
{
    m_shownLines = 0;
    m_anchorRow = m_currentRow = -1;
    updateScrollRange();
    placeInputRow();
    viewport()->update();
}

void TerminalOutputView::updateScrollRange()
{
    const int contentHeight = 2 * margin() + int(m_shownLines + 1) * m_rowHeight;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
    const qsizetype longest = m_session ? m_session->longestLineLength() : 0;
    const int contentWidth = 2 * margin() + int(std::min<qsizetype>(longest, 100000)) * m_charWidth;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_charWidth);
}

void TerminalOutputView::placeInputRow()
{
    if (!m_inputRow)
        return;
    const int y = margin() + int(m_shownLines) * m_rowHeight - verticalScrollBar()->value();
    m_inputRow->setGeometry(margin(), y, std::max(0, viewport()->width() - 2 * margin()), m_rowHeight);
}

void TerminalOutputView::animateToBottom()
{
    // Lines that arrived in this turn belong to the end that we scroll to.
    takeInNewLines();
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(verticalScrollBar()->value());
    m_scrollAnimation->setEndValue(verticalScrollBar()->maximum());
    m_scrollAnimation->start();
}

qsizetype TerminalOutputView::rowAt(int viewportY) const
{
    const int contentY = viewportY + verticalScrollBar()->value() - margin();
    if (contentY < 0 || m_rowHeight <= 0)
        return -1;
    return contentY / m_rowHeight;
}

void TerminalOutputView::paintEvent(QPaintEvent *event)
{
    if (!m_session)
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    const int top = event->rect().top();
    const int bottom = event->rect().bottom();
    const qsizetype first = std::max<qsizetype>(0, rowAt(top));
    const qsizetype last = std::min(m_shownLines - 1, rowAt(bottom));
    const qsizetype selectionFirst = std::min(m_anchorRow, m_currentRow);
    const qsizetype selectionLast = std::max(m_anchorRow, m_currentRow);
    const int x = margin() - horizontalScrollBar()->value();
    const QColor selection = colors::withOpacity(colors::accent, 0.35);
    for (qsizetype row = first; row <= last; ++row) {
        const int y = margin() + int(row) * m_rowHeight - verticalScrollBar()->value();
        if (hasSelection() && row >= selectionFirst && row <= selectionLast)
            painter.fillRect(QRect(0, y, viewport()->width(), m_rowHeight), selection);
        const QString text = m_session->lineText(row).toString();
        const QColor color = colors::of(m_session->lineColor(row));
        const QList<LocationLink> links = linksOf(row);
        if (links.isEmpty()) {
            painter.setPen(color);
            painter.drawText(QPoint(x, y + m_ascent), text);
            continue;
        }
        // Plain stretches in the line's colour, links in the link colour, underlined.
        const QFontMetrics metrics(font());
        qsizetype done = 0;
        const auto drawPiece = [&](qsizetype end, const QColor &pieceColor, bool underline) {
            const int left = x + metrics.horizontalAdvance(text.left(done));
            const QString piece = text.mid(done, end - done);
            painter.setPen(pieceColor);
            painter.drawText(QPoint(left, y + m_ascent), piece);
            if (underline)
                painter.drawLine(left, y + m_ascent + 2, left + metrics.horizontalAdvance(piece), y + m_ascent + 2);
            done = end;
        };
        for (const LocationLink &link : links) {
            drawPiece(link.start, color, false);
            drawPiece(link.start + link.length, colors::of(colors::accentLight), true);
        }
        drawPiece(text.size(), color, false);
    }
}

QList<LocationLink> TerminalOutputView::linksOf(qsizetype row) const
{
    if (!m_session || row < 0 || row >= m_shownLines)
        return {};
    const QStringList folders = m_linkFolders ? m_linkFolders() : QStringList{m_session->currentDir()};
    return location_links::find(m_session->lineText(row), folders);
}

std::optional<LocationLink> TerminalOutputView::linkAt(const QPoint &viewportPosition) const
{
    const qsizetype row = rowAt(viewportPosition.y());
    const QList<LocationLink> links = linksOf(row);
    if (links.isEmpty())
        return std::nullopt;
    const QString text = m_session->lineText(row).toString();
    const QFontMetrics metrics(font());
    const int x = viewportPosition.x() - margin() + horizontalScrollBar()->value();
    for (const LocationLink &link : links) {
        const int left = metrics.horizontalAdvance(text.left(link.start));
        const int right = metrics.horizontalAdvance(text.left(link.start + link.length));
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
    if (const std::optional<LocationLink> link = linkAt(event->position().toPoint())) {
        emit locationActivated(link->path, link->line, link->column);
        return;
    }
    const qsizetype row = rowAt(event->position().toPoint().y());
    if (row >= 0 && row < m_shownLines)
        m_anchorRow = m_currentRow = row;
    else
        m_anchorRow = m_currentRow = -1;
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
    const qsizetype row = rowAt(event->position().toPoint().y());
    m_currentRow = std::clamp<qsizetype>(row, 0, std::max<qsizetype>(0, m_shownLines - 1));
    viewport()->update();
}
