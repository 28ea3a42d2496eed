#include "features/run/console_view.h"

#include "core/colors.h"
#include "core/scroll_room.h"
#include "core/theme.h"
#include "core/busy_indicator.h"
#include "features/run/console_log.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A slice of the work of taking in new text; the rest waits for the next
// slice. Slices start at most every 25 ms: after each, the text document lays
// out the lines at the end again, and the window gets its turns in between.
constexpr qint64 sliceNanoseconds = 6'000'000;
constexpr qint64 sliceSpacingMilliseconds = 25;

// The 8 px gap above the error text, as an empty line whose font is just that tall.
QTextCharFormat gapFormat(const Theme &theme)
{
    QFont font = theme.codeFont(13);
    const qreal heightPerPixel = QFontMetricsF(font).height() / font.pixelSize();
    font.setPixelSize(std::max(1, qRound(theme.pxF(8) / heightPerPixel)));
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

// A cursor at the end of the block's text. Moving there by position, not by
// QTextCursor::EndOfBlock, needs no layout of the block.
QTextCursor endOf(const QTextBlock &block)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + block.length() - 1);
    return cursor;
}

QTextCharFormat colored(QRgb color)
{
    QTextCharFormat format;
    format.setForeground(colors::of(color));
    return format;
}

} // namespace

ConsoleView::ConsoleView(Theme &theme, ConsoleLog &log, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_log(log)
    , m_busy(new BusyIndicator(theme, this))
    , m_text(new QPlainTextEdit(this))
    , m_placeholder(new QLabel(placeholder, this))
    , m_takeInTimer(new QTimer(this))
{
    m_output.source = &log.output();
    m_error.source = &log.error();
    m_error.format = colored(colors::errorBright);
    m_greyFormat = colored(colors::dimText);
    m_takeInTimer->setSingleShot(true);
    connect(m_takeInTimer, &QTimer::timeout, this, &ConsoleView::takeIn);
    connect(&m_log, &ConsoleLog::appended, this, [this] {
        updateVisibility();
        scheduleTakeIn();
    });
    connect(&m_log, &ConsoleLog::cleared, this, &ConsoleView::restart);

    setAttribute(Qt::WA_StyledBackground);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setUndoRedoEnabled(false);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_text->viewport()->installEventFilter(this);
    m_text->viewport()->setMouseTracking(true);
    QScrollBar *scrollBar = m_text->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, [this, scrollBar](int value) {
        if (!m_scrolling)
            m_followEnd = value >= scrollBar->maximum();
    });
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this] {
        if (m_followEnd && !m_takingIn)
            followEnd();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_busy);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_placeholder);
    layout->addStretch();
    connect(&m_theme, &Theme::changed, this, &ConsoleView::applyTheme);
    applyTheme();
    setBusy(false);
}

void ConsoleView::applyTheme()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    const int padding = m_theme.px(12);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(m_theme.px(8));
    setStyleSheet(QStringLiteral("ConsoleView { background: %1; }").arg(colors::css(colors::bottomPanel)));
    m_text->setFont(m_theme.codeFont(13));
    shrinkToOneLine(*m_text);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; border: none; }")
                              .arg(colors::css(colors::text)));
    m_text->document()->setDocumentMargin(0);
    m_placeholder->setFont(m_theme.uiFont(13));
    m_placeholder->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    m_gapFormat = gapFormat(m_theme);
    restart();
}

void ConsoleView::setBusy(bool busy)
{
    m_isBusy = busy;
    m_busy->setVisible(busy);
    updateVisibility();
}

void ConsoleView::updateVisibility()
{
    const bool empty = m_log.isEmpty();
    m_text->setVisible(!empty);
    m_placeholder->setVisible(!m_isBusy && empty);
}

bool ConsoleView::isFilling() const
{
    return m_takeInTimer->isActive();
}

// The log was cleared, or the text must be laid out anew: the view starts over.
void ConsoleView::restart()
{
    m_text->document()->clear();
    m_blank = true;
    m_gap = false;
    for (Region *region : {&m_output, &m_error}) {
        region->notice = false;
        region->first = region->end = region->lastLength = 0;
        region->lastCut = false;
    }
    m_followEnd = true;
    updateVisibility();
    scheduleTakeIn();
}

void ConsoleView::scheduleTakeIn()
{
    if (m_takeInTimer->isActive() || (!isBehind(m_output) && !isBehind(m_error)))
        return;
    const qint64 since = m_lastTakeIn.isValid() ? m_lastTakeIn.elapsed() : sliceSpacingMilliseconds;
    m_takeInTimer->start(int(std::max<qint64>(0, sliceSpacingMilliseconds - since)));
}

bool ConsoleView::isBehind(const Region &region) const
{
    const Scrollback &lines = region.source->lines();
    if (region.first != lines.dropped() || region.end != lines.end())
        return true;
    if (region.end == region.first)
        return false;
    const qsizetype last = region.end - 1 - lines.dropped();
    return lines.text(last).size() != region.lastLength || lines.isCut(last) != region.lastCut;
}

// The error text goes first, so that a stopped run says so at once, even while
// a long output is still going in above it.
void ConsoleView::takeIn()
{
    m_lastTakeIn.start();
    QElapsedTimer clock;
    clock.start();
    // The view follows the end once, after the slice.
    m_takingIn = true;
    const bool done = takeInRegion(m_error, clock) && takeInRegion(m_output, clock);
    m_takingIn = false;
    if (m_followEnd)
        followEnd();
    if (!done)
        m_takeInTimer->start(int(sliceSpacingMilliseconds));
    else
        scheduleTakeIn();
}

int ConsoleView::baseOf(const Region &region) const
{
    return &region == &m_output ? 0 : m_output.blocks() + 1;
}

// Brings one region up to its source; false when the time slice ran out first.
bool ConsoleView::takeInRegion(Region &region, const QElapsedTimer &clock)
{
    const Scrollback &lines = region.source->lines();
    if (!isBehind(region))
        return true;
    if (&region == &m_error)
        ensureGap();
    takeInDropped(region, baseOf(region));
    extendLastLine(region, baseOf(region));
    // New lines go in as one change of the document, laid out once.
    QTextCursor edit(m_text->document());
    edit.beginEditBlock();
    const auto endEdit = qScopeGuard([&edit] { edit.endEditBlock(); });
    while (region.end < lines.end()) {
        if (clock.nsecsElapsed() > sliceNanoseconds)
            return false;
        const qsizetype index = region.end - lines.dropped();
        const QString text = lines.text(index).toString();
        QTextCursor cursor = newBlockAt(baseOf(region) + region.blocks(), region.format);
        cursor.insertText(text, region.format);
        if (lines.isCut(index))
            cursor.insertText(Scrollback::cutMarker(), m_greyFormat);
        markLinks(cursor.block());
        ++region.end;
        region.lastLength = text.size();
        region.lastCut = lines.isCut(index);
    }
    return true;
}

// Lines the log no longer keeps leave the view; the grey line counts them.
void ConsoleView::takeInDropped(Region &region, int base)
{
    const Scrollback &lines = region.source->lines();
    if (lines.dropped() == region.first)
        return;
    const int gone = int(std::min(lines.dropped(), region.end) - region.first);
    if (region.notice) {
        if (gone > 0)
            removeBlocks(base + 1, gone);
    } else if (gone > 0) {
        // The first line shown becomes the grey line.
        if (gone > 1)
            removeBlocks(base + 1, gone - 1);
    } else {
        newBlockAt(base, m_greyFormat);
    }
    region.notice = true;
    setBlockText(base, Scrollback::droppedNotice(lines.dropped()), m_greyFormat);
    if (region.end <= lines.dropped()) {
        region.lastLength = 0;
        region.lastCut = false;
    }
    region.first = lines.dropped();
    region.end = std::max(region.end, region.first);
}

// The last line shown may have grown since (a line still being written).
void ConsoleView::extendLastLine(Region &region, int base)
{
    const Scrollback &lines = region.source->lines();
    if (region.end == region.first)
        return;
    const qsizetype index = region.end - 1 - lines.dropped();
    const QStringView text = lines.text(index);
    const bool cut = lines.isCut(index);
    if (text.size() == region.lastLength && cut == region.lastCut)
        return;
    QTextCursor cursor = endOf(m_text->document()->findBlockByNumber(base + region.blocks() - 1));
    cursor.insertText(text.sliced(region.lastLength).toString(), region.format);
    if (cut && !region.lastCut)
        cursor.insertText(Scrollback::cutMarker(), m_greyFormat);
    markLinks(cursor.block());
    region.lastLength = text.size();
    region.lastCut = cut;
}

// The 8 px gap goes above the error text, below the output if there is any.
void ConsoleView::ensureGap()
{
    if (m_gap)
        return;
    newBlockAt(m_output.blocks(), m_gapFormat);
    m_gap = true;
}

// A new empty block with the given format at that block number; the blocks
// from there on move down.
QTextCursor ConsoleView::newBlockAt(int number, const QTextCharFormat &format)
{
    QTextDocument *document = m_text->document();
    if (m_blank) {
        m_blank = false;
        QTextCursor cursor(document);
        cursor.setBlockCharFormat(format);
        return cursor;
    }
    if (number > 0) {
        QTextCursor cursor = endOf(document->findBlockByNumber(number - 1));
        cursor.insertBlock(QTextBlockFormat(), format);
        return cursor;
    }
    // Before the first block: its content moves to a new block with its own format.
    const QTextBlock first = document->firstBlock();
    QTextCursor cursor(first);
    cursor.insertBlock(QTextBlockFormat(), first.charFormat());
    cursor.setPosition(0);
    cursor.setBlockCharFormat(format);
    return cursor;
}

// Removes `count` blocks from block `first` on; first > 0, so the block before
// them keeps its own formats.
void ConsoleView::removeBlocks(int first, int count)
{
    QTextDocument *document = m_text->document();
    QTextCursor cursor = endOf(document->findBlockByNumber(first - 1));
    const QTextBlock last = document->findBlockByNumber(first + count - 1);
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ConsoleView::setBlockText(int number, const QString &text, const QTextCharFormat &format)
{
    const QTextBlock block = m_text->document()->findBlockByNumber(number);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text, format);
    cursor.setBlockCharFormat(format);
}

void ConsoleView::followEnd()
{
    QScrollBar *scrollBar = m_text->verticalScrollBar();
    m_scrolling = true;
    scrollBar->setValue(scrollBar->maximum());
    m_scrolling = false;
}

QStringList ConsoleView::linkFolders() const
{
    return m_linkFolders ? m_linkFolders() : QStringList();
}

void ConsoleView::markLinks(const QTextBlock &block)
{
    const QList<LocationLink> links = location_links::find(block.text(), linkFolders());
    if (links.isEmpty())
        return;
    QTextCharFormat link;
    link.setForeground(colors::of(colors::accentLight));
    link.setFontUnderline(true);
    for (const LocationLink &found : links) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(found.start));
        cursor.setPosition(block.position() + int(found.start + found.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
}

std::optional<LocationLink> ConsoleView::linkAt(const QPoint &viewportPosition) const
{
    const QTextCursor cursor = m_text->cursorForPosition(viewportPosition);
    // The caret position nearest to the click lies after the clicked character
    // when the click was on its right half.
    int position = cursor.positionInBlock();
    if (viewportPosition.x() < m_text->cursorRect(cursor).x())
        --position;
    const QList<LocationLink> links = location_links::find(cursor.block().text(), linkFolders());
    if (const LocationLink *link = location_links::at(links, position))
        return *link;
    return std::nullopt;
}

bool ConsoleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_text->viewport()->setCursor(linkAt(mouse->position().toPoint()) ? Qt::PointingHandCursor
                                                                           : Qt::IBeamCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag that selected text is no click on a link.
        if (mouse->button() == Qt::LeftButton && !m_text->textCursor().hasSelection()) {
            if (const std::optional<LocationLink> link = linkAt(mouse->position().toPoint()))
                emit locationActivated(link->path, link->line, link->column);
        }
    }
    return QWidget::eventFilter(watched, event);
}
