#include "features/editor/code_editor.h"

#include "core/colors.h"
#include "core/scroll_room.h"
#include "core/theme.h"
#include "core/document_text.h"
#include "features/editor/bracket_matcher.h"
#include "features/editor/editor_document.h"
#include "features/editor/editor_row_layout.h"
#include "features/editor/highlight_controller.h"
#include "features/editor/line_marks.h"
#include "features/editor/line_number_gutter.h"
#include "features/editor/text_edits.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr double codeFontSize = 14;
constexpr double lineHeightFactor = 1.43;
constexpr int revealDurationMs = 140;
constexpr double revealTopGap = 24;   // logical pixels left above the revealed line
constexpr double revealLeftGap = 32;  // logical pixels left of the revealed column
constexpr double noteGap = 24;        // logical pixels between a line's text and its note
constexpr double underlineWaveHeight = 3;

void animateScrollBar(QPointer<QPropertyAnimation> &animation, QScrollBar *bar, int target)
{
    if (animation)
        animation->stop();
    target = std::clamp(target, bar->minimum(), bar->maximum());
    animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(revealDurationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

CodeEditor::CodeEditor(HighlightController &controller, Theme &theme, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_controller(&controller)
    , m_state(&EditorDocument::of(*controller.document()))
    , m_theme(theme)
    , m_underlines(m_state->document())
    , m_shapedRows(m_state->document())
{
    QTextDocument &shown = m_state->document();
    setDocument(&shown);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colors::of(colors::background));
    colours.setColor(QPalette::Text, colors::of(colors::text));
    setPalette(colours);

    m_gutter = new LineNumberGutter(*this, theme);
    watchLineMarks();

    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::onUpdateRequest);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::onBlockCountChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::syncSelectionToController);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::restartCaretBlink);
    connect(this, &QPlainTextEdit::selectionChanged, this, &CodeEditor::syncSelectionToController);
    connect(&controller, &HighlightController::valueChanged, this, &CodeEditor::onControllerValueChanged);
    connect(&controller, &HighlightController::findChanged, this, &CodeEditor::refreshFindMarks);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CodeEditor::refreshFindMarks);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CodeEditor::refreshFindMarks);
    connect(&theme, &Theme::changed, this, &CodeEditor::applyTheme);
    // When the document goes first (its owner went), the view lets go of it
    // and stays empty.
    connect(&shown, &QObject::destroyed, this, [this] {
        setDocument(nullptr);
        setReadOnly(true);
    });

    applyTheme();
    onControllerValueChanged();
    const QPoint scrolled = m_state->scrollPosition();
    m_sidewaysToRestore = scrolled.x();
    verticalScrollBar()->setValue(scrolled.y());
}

CodeEditor::~CodeEditor()
{
    // An editor never shown still holds the sideways position it was to restore.
    const int sideways = m_sidewaysToRestore >= 0 ? m_sidewaysToRestore : horizontalScrollBar()->value();
    if (m_state)
        m_state->setScrollPosition({sideways, verticalScrollBar()->value()});
}

bool CodeEditor::isCurrent() const
{
    return m_controller && m_state && m_controller->document() == &m_state->document();
}

void CodeEditor::onControllerValueChanged()
{
    if (!isCurrent())
        return;
    syncSelectionFromController();
    updateBracketMarks();
    refreshFindMarks();
}

QWidget *CodeEditor::gutter() const
{
    return m_gutter;
}

// The marks belong to the document shown; the editor repaints when they change.
void CodeEditor::watchLineMarks()
{
    if (m_lineMarks)
        m_lineMarks->disconnect(this);
    m_lineMarks = &LineMarks::of(*document());
    connect(m_lineMarks, &LineMarks::changed, this, &CodeEditor::onLineMarksChanged);
    onLineMarksChanged();
}

void CodeEditor::onLineMarksChanged()
{
    m_gutter->update();
    viewport()->update();
    refreshFindMarks();
}

void CodeEditor::toggleBreakpoint(int blockNumber)
{
    if (m_lineMarks && m_controller && m_controller->highlightSyntax())
        m_lineMarks->toggleBreakpoint(document()->findBlockByNumber(blockNumber));
}

void CodeEditor::toggleBreakpointAtCaret()
{
    toggleBreakpoint(textCursor().blockNumber());
}

void CodeEditor::applyTheme()
{
    // Set before the font, whose change lays the document out again.
    if (auto *layout = qobject_cast<EditorRowLayout *>(document()->documentLayout()))
        layout->setRowHeight(m_theme.px(codeFontSize * lineHeightFactor));
    setFont(m_theme.codeFont(codeFontSize));
    shrinkToOneLine(*this);
    // The caret is drawn here, in white; the built-in one inverts the background.
    setCursorWidth(0);
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * 4.0);
    document()->setDocumentMargin(m_theme.px(8));
    setViewportMargins(gutterWidth(), 0, 0, 0);
    updateGutterGeometry();
    m_gutter->update();
    refreshFindMarks();
}

// The usual width holds six digits; longer files widen the gutter so that no
// number is cut off.
int CodeEditor::gutterWidth() const
{
    const qsizetype digits = QString::number(blockCount()).size();
    const QFontMetrics metrics(m_theme.codeFont(12));
    return std::max(m_theme.px(56), metrics.horizontalAdvance(QString(digits, u'9')) + m_theme.px(8 + 4));
}

void CodeEditor::onBlockCountChanged()
{
    if (m_gutter->width() == gutterWidth())
        return;
    setViewportMargins(gutterWidth(), 0, 0, 0);
    updateGutterGeometry();
}

void CodeEditor::updateGutterGeometry()
{
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), gutterWidth(), area.height());
}

// How far the view was scrolled sideways can be restored only once the rows
// on screen are laid out: their widths make the scroll bar's range. The
// caret is then where it was, in sight, and stays there.
void CodeEditor::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    if (m_sidewaysToRestore < 0)
        return;
    lastVisibleBlock(); // lays out the rows on screen on its way
    horizontalScrollBar()->setValue(std::exchange(m_sidewaysToRestore, -1));
}

void CodeEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGutterGeometry();
    refreshFindMarks();
}

// A sideways scroll moves the text past the rows, not the rows: the gutter
// beside them stays as it is drawn.
void CodeEditor::scrollContentsBy(int dx, int dy)
{
    m_scrollingSideways = dx != 0;
    QPlainTextEdit::scrollContentsBy(dx, dy);
    m_scrollingSideways = false;
}

void CodeEditor::onUpdateRequest(const QRect &rect, int dy)
{
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else if (!m_scrollingSideways)
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

QList<CodeEditor::GutterRow> CodeEditor::visibleGutterRows() const
{
    QList<GutterRow> rows;
    const auto *layout = qobject_cast<EditorRowLayout *>(document()->documentLayout());
    const int executionBlock = m_lineMarks ? m_lineMarks->executionLine() - 1 : -1;
    const int bottomLimit = viewport()->height();
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= bottomLimit) {
        const qreal blockHeight = blockBoundingRect(block).height();
        // The last block's rectangle also holds the bottom margin.
        const qreal rowHeight = layout && layout->rowHeight() > 0 ? layout->rowHeight() : blockHeight;
        if (block.isVisible() && top + blockHeight >= 0) {
            GutterRow row{block.blockNumber() + 1, qRound(top), qRound(top + rowHeight) - qRound(top)};
            row.breakpoint = m_lineMarks && m_lineMarks->hasBreakpoint(block);
            row.unverified = row.breakpoint && m_lineMarks->isUnverified(block);
            row.execution = block.blockNumber() == executionBlock;
            rows.append(row);
        }
        top += blockHeight;
        block = block.next();
    }
    return rows;
}

bool CodeEditor::event(QEvent *event)
{
    // Tab must reach keyPressEvent rather than move the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

// Text that arrives at the caret while the editor takes no typing (a file
// still loading into an empty document) goes after it: the caret stays where
// the view shows it, not carried to the end of the text.
void CodeEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    QTextCursor cursor = textCursor();
    if (event->type() != QEvent::ReadOnlyChange || cursor.keepPositionOnInsert() == isReadOnly())
        return;
    cursor.setKeepPositionOnInsert(isReadOnly());
    // Setting the caret scrolls to it: the view stays where the user left it.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
}

void CodeEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();  // Ctrl+Tab and friends belong to the screen's shortcuts
            return;
        }
        if (!event->isAutoRepeat() && !isReadOnly())
            handleTab(event);
        event->accept();
        return;
    }
    // The edit menu shows Ctrl+Y for redo on every platform, not only where it is the system's key.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Y) {
        redo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Every line break in a source file is a plain line feed.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    syncSelectionToController();
}

// Only the lines of the selection are read and rewritten: a Tab costs the
// same in a large file as in a small one.
void CodeEditor::handleTab(QKeyEvent *event)
{
    if (!isCurrent() || !m_controller->hasValidSelection())
        return;
    const bool dedent = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    const int from = document()->findBlock(m_controller->selectionStart()).position();
    const QTextBlock last = document()->findBlock(m_controller->selectionEnd());
    const QString lines = m_controller->textRange(from, last.position() + last.length() - 1);
    const int start = m_controller->selectionStart() - from;
    const int end = m_controller->selectionEnd() - from;
    const auto result = dedent ? text_edits::dedentEdit(lines, start, end) : text_edits::indentEdit(lines, start, end);
    if (!result)
        return;
    QList<text_edits::TextEdit> edits = result->edits;
    for (text_edits::TextEdit &edit : edits)
        edit.start += from;
    m_controller->applyEdits(edits, result->base + from, result->extent + from);
}

void CodeEditor::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    // A click where the caret already is still places it for the controller.
    syncSelectionToController();
}

QRect CodeEditor::caretRect() const
{
    QRect rect = cursorRect();
    rect.setWidth(m_theme.px(2));
    return rect;
}

void CodeEditor::paintEvent(QPaintEvent *event)
{
    const QTextBlock first = firstVisibleBlock();
    const QTextBlock last = lastVisibleBlock();
    m_shapedRows.keep(first, last, textCursor().block());
    if (auto *layout = qobject_cast<EditorRowLayout *>(document()->documentLayout()))
        layout->setShownBlocks(first.blockNumber(), last.blockNumber());
    QPlainTextEdit::paintEvent(event);
    if (m_lineMarks && !m_lineMarks->noteText().isEmpty()) {
        QPainter painter(viewport());
        paintNote(painter);
    }
    if (!underlines().isEmpty()) {
        QPainter painter(viewport());
        paintUnderlines(painter, event->rect());
    }
    if (m_caretVisible && hasFocus() && !isReadOnly()) {
        m_paintedCaret = caretRect();
        QPainter painter(viewport());
        painter.fillRect(m_paintedCaret, Qt::white);
    }
}

QRect CodeEditor::noteRect() const
{
    if (!m_lineMarks || m_lineMarks->noteLine() == 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(m_lineMarks->noteLine() - 1);
    const QRectF geometry = blockBoundingGeometry(block).translated(contentOffset());
    if (!block.isValid() || geometry.bottom() < 0 || geometry.top() > viewport()->height())
        return {};
    // Where the layout draws the line's text: the block's place plus its own offset.
    const QPointF origin = geometry.topLeft() + block.layout()->position();
    const QTextLine line = block.layout()->lineAt(0);
    if (!line.isValid())
        return {};
    const QFontMetrics metrics(font());
    return QRect(qRound(origin.x() + line.naturalTextWidth() + m_theme.pxF(noteGap)), qRound(origin.y() + line.y()),
                 metrics.horizontalAdvance(m_lineMarks->noteText()), qRound(line.height()));
}

// The values of the line that has just run, in grey after its text.
void CodeEditor::paintNote(QPainter &painter)
{
    const QRect rect = noteRect();
    if (rect.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(colors::of(colors::dimText));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_lineMarks->noteText());
}

void CodeEditor::setUnderlines(const QList<TextRange> &ranges)
{
    m_underlines.setRanges(ranges);
    viewport()->update();
}

const QList<TextRange> &CodeEditor::underlines() const
{
    return m_underlines.ranges();
}

QList<QRect> CodeEditor::visibleUnderlineRects() const
{
    QList<QRect> rects;
    if (underlines().isEmpty())
        return rects;
    const QFontMetricsF metrics(font());
    const qreal minimumWidth = metrics.horizontalAdvance(u' ');
    const qreal waveHeight = m_theme.pxF(underlineWaveHeight);
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    // Ranges and lines off screen are skipped without laying out their lines.
    const TextRange visible = visibleRange();
    for (const TextRange range : underlines()) {
        if (range.end < visible.start || range.start > visible.end)
            continue;
        const int start = range.start;
        const int end = range.end;
        for (QTextBlock block = document()->findBlock(std::max(start, visible.start));
             block.isValid() && block.position() <= end;
             block = block.next()) {
            const QRectF blockRect = blockBoundingGeometry(block).translated(offset);
            if (blockRect.top() > bottom)
                break;
            if (!block.isVisible() || blockRect.bottom() < 0 || !block.layout())
                continue;
            const int from = std::max(start, block.position()) - block.position();
            const int to = std::min(end, block.position() + block.length() - 1) - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(from);
            if (!line.isValid())
                continue;
            const qreal left = blockRect.left() + line.cursorToX(from);
            const qreal right = std::max(blockRect.left() + line.cursorToX(to), left + minimumWidth);
            const qreal baseline = blockRect.top() + line.y() + line.ascent();
            rects.append(QRectF(left, baseline + 1, right - left, waveHeight).toAlignedRect());
        }
    }
    return rects;
}

void CodeEditor::paintUnderlines(QPainter &painter, const QRect &area) const
{
    QPen pen(colors::of(underlineColor), std::max(1.0, m_theme.pxF(1)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    const qreal period = m_theme.pxF(underlineWaveHeight) * 2;
    for (const QRect &rect : visibleUnderlineRects()) {
        if (!rect.intersects(area))
            continue;
        // A zigzag between the rectangle's top and bottom edges.
        QPainterPath wave(QPointF(rect.left(), rect.bottom()));
        bool up = true;
        for (qreal x = rect.left() + period / 2; x < rect.right() + period / 2; x += period / 2, up = !up)
            wave.lineTo(std::min<qreal>(x, rect.right()), up ? rect.top() : rect.bottom());
        painter.drawPath(wave);
    }
}

void CodeEditor::restartCaretBlink()
{
    viewport()->update(m_paintedCaret);
    m_caretVisible = hasFocus();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flashTime > 0)
        m_caretBlink.start(flashTime / 2, this);
    else
        m_caretBlink.stop();
    // The caret can move while its line waits to be laid out again (after an
    // edit, or text arriving); the line is repainted whole, caret and all,
    // once it is. Asking for the caret's place now would lay it out twice.
    if (textCursor().block().layout()->lineCount() > 0)
        viewport()->update(caretRect());
}

void CodeEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    restartCaretBlink();
}

void CodeEditor::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_caretBlink.stop();
    m_caretVisible = false;
    viewport()->update(caretRect());
}

void CodeEditor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_caretBlink.timerId()) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    m_caretVisible = !m_caretVisible;
    viewport()->update(caretRect());
}

void CodeEditor::wheelEvent(QWheelEvent *event)
{
    // Ctrl+wheel zooms the whole application, not this editor's font.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

QMimeData *CodeEditor::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(document_text::fromDocumentText(textCursor().selectedText()));
    return data;
}

void CodeEditor::syncSelectionToController()
{
    if (m_syncing || !isCurrent())
        return;
    const QTextCursor cursor = textCursor();
    m_syncing = true;
    m_controller->setSelection(cursor.anchor(), cursor.position());
    m_syncing = false;
}

void CodeEditor::syncSelectionFromController()
{
    if (m_syncing || !isCurrent())
        return;
    QTextCursor cursor = textCursor();
    m_syncing = true;
    if (m_controller->hasValidSelection()) {
        if (cursor.anchor() != m_controller->selectionBase() || cursor.position() != m_controller->selectionExtent()) {
            cursor.setPosition(m_controller->selectionBase());
            cursor.setPosition(m_controller->selectionExtent(), QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
    } else if (cursor.position() != 0 || cursor.hasSelection()) {
        // New text: the view starts at the top until the caret is placed.
        cursor.setPosition(0);
        setTextCursor(cursor);
    }
    m_syncing = false;
}

TextRange CodeEditor::visibleRange() const
{
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid())
        return {0, 0};
    const QTextBlock last = lastVisibleBlock();
    return {first.position(), last.position() + last.length() - 1};
}

// A row laid out as more than one line (or not yet) counts whole. A
// character's margin either side takes in marks the edges cut.
QList<TextRange> CodeEditor::shownStretches() const
{
    QList<TextRange> stretches;
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingGeometry(block).translated(offset);
        if (rect.top() > bottom)
            break;
        const int end = block.position() + block.length() - 1;
        if (block.layout()->lineCount() != 1) {
            stretches.append({block.position(), end});
            continue;
        }
        const QTextLine line = block.layout()->lineAt(0);
        const int from = line.xToCursor(-rect.left());
        const int to = line.xToCursor(viewport()->width() - rect.left());
        stretches.append({block.position() + std::max(0, from - 1), std::min(end, block.position() + to + 1)});
    }
    return stretches;
}

QTextBlock CodeEditor::lastVisibleBlock() const
{
    QTextBlock last = firstVisibleBlock();
    const qreal bottom = viewport()->height();
    const QPointF offset = contentOffset();
    for (QTextBlock block = last; block.isValid(); block = block.next()) {
        last = block;
        if (blockBoundingGeometry(block).translated(offset).bottom() >= bottom)
            break;
    }
    return last;
}

// Only the marks on screen become extra selections, found on those lines alone.
void CodeEditor::refreshFindMarks()
{
    if (!isCurrent())
        return;
    QList<QTextEdit::ExtraSelection> selections;
    if (!m_controller->findQuery().isEmpty()) {
        // Only the marks the view shows: a line of thousands of matches would
        // otherwise place every one of them, each laying out the whole line.
        const TextRange visible = visibleRange();
        const QList<TextRange> marks = m_controller->findMarks(visible.start, visible.end);
        const QList<TextRange> shown = shownStretches();
        auto stretch = shown.cbegin();
        for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark) {
            while (stretch != shown.cend() && stretch->end < mark->start)
                ++stretch;
            if (stretch == shown.cend())
                break;
            if (mark->end < stretch->start)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(document());
            selection.cursor.setPosition(mark->start);
            selection.cursor.setPosition(mark->end, QTextCursor::KeepAnchor);
            const bool current =
                mark->start == m_controller->currentMatchStart() && mark->end == m_controller->currentMatchEnd();
            selection.format.setBackground(QColor::fromRgba(current ? HighlightController::currentMatchBackground
                                                                    : HighlightController::otherMatchBackground));
            selections.append(selection);
        }
    }
    if (m_lineMarks && m_lineMarks->executionLine() > 0) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document()->findBlockByNumber(m_lineMarks->executionLine() - 1));
        selection.format.setBackground(QColor::fromRgba(executionLineBackground));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.prepend(selection);
    }
    for (const int offset : std::as_const(m_bracketMarks)) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(offset);
        selection.cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
        selection.format.setBackground(QColor::fromRgba(bracketMatchBackground));
        selections.append(selection);
    }
    setExtraSelections(selections);
}

// Found once per change of the text or the caret, not on every scroll.
void CodeEditor::updateBracketMarks()
{
    m_bracketMarks.clear();
    if (!isCurrent() || !m_controller->highlightSyntax() || !m_controller->hasValidSelection()
        || m_controller->selectionBase() != m_controller->selectionExtent())
        return;
    if (const std::optional<BracketPair> pair = bracket_matcher::matchBracket(*document(), m_controller->selectionExtent()))
        m_bracketMarks = {pair->open, pair->close};
}

void CodeEditor::revealOffset(int offset)
{
    if (document()->isEmpty())
        return;
    const int position = std::clamp(offset, 0, document()->characterCount() - 1);
    QTimer::singleShot(0, this, [this, position] {
        const QTextBlock block = document()->findBlock(position);
        if (!block.isValid())
            return;
        const qreal lineHeight = blockBoundingRect(block).height();
        if (lineHeight > 0) {
            const qreal targetTop = std::max(0.0, block.blockNumber() * lineHeight - m_theme.pxF(revealTopGap));
            // The vertical scroll bar of a plain text edit counts lines.
            animateScrollBar(m_verticalAnimation, verticalScrollBar(), qRound(targetTop / lineHeight));
        }
        const int column = position - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(column);
        const qreal x = line.isValid() ? line.cursorToX(column) : 0;
        animateScrollBar(m_horizontalAnimation, horizontalScrollBar(),
                         qRound(std::max(0.0, x - m_theme.pxF(revealLeftGap))));
    });
}

void CodeEditor::ensureLineVisible(int blockNumber)
{
    const QTextBlock block = document()->findBlockByNumber(blockNumber);
    if (!block.isValid())
        return;
    const QRectF geometry = blockBoundingGeometry(block).translated(contentOffset());
    const qreal row = geometry.height();
    if (row <= 0 || (geometry.top() >= row && geometry.bottom() <= viewport()->height() - row))
        return;
    // The vertical scroll bar of a plain text edit counts lines.
    const int visibleRows = std::max(1, int(viewport()->height() / row));
    verticalScrollBar()->setValue(blockNumber - visibleRows / 2);
}
