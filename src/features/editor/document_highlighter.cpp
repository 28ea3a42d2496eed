#include "features/editor/document_highlighter.h"

#include "core/document_text.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Block state of a block whose text changed but whose colouring was put off
// to a later time slice. It differs from every ScanState, so colouring the
// block later always carries on into the next block.
constexpr int deferredBlockState = -2;

// More runs of deferred blocks than this are put off as the one stretch that
// holds them all.
constexpr qsizetype maxResumePoints = 64;

const QTextCharFormat &formatOf(TokenClass tokenClass)
{
    static const auto formats = [] {
        std::array<QTextCharFormat, int(TokenClass::plain) + 1> all;
        for (int i = 0; i < int(all.size()); ++i)
            all[i].setForeground(QColor::fromRgba(TarvikSyntaxHighlighter::colorOf(TokenClass(i))));
        return all;
    }();
    return formats[int(tokenClass)];
}

// The stand-in for a carriage return inside a line is drawn invisibly.
const QTextCharFormat &standInFormat()
{
    static const QTextCharFormat format = [] {
        QTextCharFormat f;
        f.setForeground(Qt::transparent);
        return f;
    }();
    return format;
}

} // namespace

DocumentHighlighter::DocumentHighlighter(QTextDocument &document, QObject *parent)
    : QSyntaxHighlighter(parent)
    , m_document(document)
{
    // Connected before the highlighter's own handler, so each colouring pass
    // knows which blocks have new text.
    connect(&m_document, &QTextDocument::contentsChange, this, &DocumentHighlighter::onContentsChange);
    setDocument(&m_document);
    connect(&m_document, &QTextDocument::contentsChanged, this, &DocumentHighlighter::onContentsChanged);
    m_continuation.setSingleShot(true);
    connect(&m_continuation, &QTimer::timeout, this, &DocumentHighlighter::continueHighlighting);
}

DocumentHighlighter::~DocumentHighlighter()
{
    disconnect(&m_document, nullptr, this, nullptr);
}

void DocumentHighlighter::setHighlightSyntax(bool on)
{
    if (m_highlightSyntax == on)
        return;
    m_highlightSyntax = on;
    rehighlightAll();
}

void DocumentHighlighter::highlightBlock(const QString &blockText)
{
    beginSliceIfNeeded();
    const QTextBlock block = currentBlock();
    const int position = block.position();
    if (sliceIsOver()) {
        deferBlock(position <= m_editedUpTo);
        return;
    }
    ++m_blocksInSlice;
    ++m_highlightedBlocks;
    m_colouredEnd = position + block.length();

    const qsizetype standIn = blockText.indexOf(document_text::carriageReturnStandIn);
    if (m_highlightSyntax)
        colourTokens(blockText, standIn >= 0);
    else
        setCurrentBlockState(int(ScanState::normal));
    if (standIn >= 0) {
        for (qsizetype i = standIn; i < blockText.size(); ++i) {
            if (blockText[i] == document_text::carriageReturnStandIn)
                setFormat(int(i), 1, standInFormat());
        }
    }
}

void DocumentHighlighter::colourTokens(const QString &blockText, bool hasStandIn)
{
    m_tokens.clear();
    const bool lastLine = !currentBlock().next().isValid();
    const ScanState entry = knownScanState(previousBlockState()).value_or(ScanState::normal);
    ScanState exit;
    if (hasStandIn) {
        QString line = blockText;
        line.replace(document_text::carriageReturnStandIn, u'\r');
        exit = TarvikSyntaxHighlighter::highlightLine(line, entry, lastLine, m_tokens);
    } else {
        exit = TarvikSyntaxHighlighter::highlightLine(blockText, entry, lastLine, m_tokens);
    }
    setCurrentBlockState(int(exit));
    // Colours split a line into as many pieces to shape, each with its own
    // format: on a line this long they would slow every keystroke and paint
    // several times over, and help nobody read it.
    if (blockText.size() > longestColouredLine)
        return;
    for (const Token &token : std::as_const(m_tokens)) {
        if (token.tokenClass != TokenClass::plain)
            setFormat(token.start, token.length, formatOf(token.tokenClass));
    }
}

// Puts the current block off to the next time slice. A block with new text is
// marked deferred (its colours are unknown); a block that is only reached
// because the state above it changed keeps its old colours and state, so the
// chain of re-coloured blocks stops here for now.
void DocumentHighlighter::deferBlock(bool textChanged)
{
    const QTextBlock block = currentBlock();
    if (textChanged) {
        setCurrentBlockState(deferredBlockState);
    } else {
        const auto oldFormats = block.layout()->formats();
        for (const QTextLayout::FormatRange &range : oldFormats)
            setFormat(range.start, range.length, range.format);
    }
    // One resume point per run of deferred blocks: colouring the first one
    // carries on through the rest, since each of them changes state.
    if (block.blockNumber() != m_lastDeferredBlock + 1)
        addResumePoint(block.position());
    m_lastDeferredBlock = block.blockNumber();
    scheduleContinuation();
}

void DocumentHighlighter::addResumePoint(int position)
{
    if (m_resume.size() < maxResumePoints) {
        QTextCursor resume(&m_document);
        resume.setPosition(position);
        m_resume.append(resume);
        return;
    }
    int from = position;
    int to = position;
    if (!m_sweep.isNull()) {
        from = std::min(from, m_sweep.selectionStart());
        to = std::max(to, m_sweep.selectionEnd());
    }
    for (const QTextCursor &resume : std::as_const(m_resume)) {
        from = std::min(from, resume.position());
        to = std::max(to, resume.position());
    }
    m_resume.clear();
    m_sweep = QTextCursor(&m_document);
    m_sweep.setPosition(from);
    m_sweep.setPosition(to, QTextCursor::KeepAnchor);
}

bool DocumentHighlighter::sliceIsOver() const
{
    return m_blocksInSlice > 0 && m_slice.elapsed() >= m_timeSliceMs;
}

void DocumentHighlighter::beginSliceIfNeeded()
{
    if (m_sliceActive)
        return;
    m_sliceActive = true;
    m_blocksInSlice = 0;
    m_slice.start();
    // The slice lasts until control returns to the event loop.
    QMetaObject::invokeMethod(this, [this] { m_sliceActive = false; }, Qt::QueuedConnection);
}

// Runs of deferred blocks are told apart by block number only within one
// colouring pass: an edit between passes may renumber the blocks.
void DocumentHighlighter::beginPass()
{
    m_lastDeferredBlock = std::numeric_limits<int>::min();
}

// While the user types, the rest of the colouring waits for a pause, so that
// no key waits behind a time slice.
void DocumentHighlighter::scheduleContinuation()
{
    const bool typing = m_sinceEdit.isValid() && m_sinceEdit.elapsed() < m_typingPauseMs;
    if (typing)
        m_continuation.start(m_typingPauseMs);
    else if (!m_continuation.isActive())
        m_continuation.start(0);
}

void DocumentHighlighter::continueHighlighting()
{
    m_sliceActive = false;
    beginSliceIfNeeded();
    m_formatting = true;
    resumeColouring();
    continueSweep();
    m_formatting = false;
    if (isHighlightPending())
        scheduleContinuation();
}

void DocumentHighlighter::resumeColouring()
{
    QList<QTextCursor> resume;
    resume.swap(m_resume);
    std::sort(resume.begin(), resume.end(),
              [](const QTextCursor &a, const QTextCursor &b) { return a.position() < b.position(); });
    for (const QTextCursor &cursor : std::as_const(resume)) {
        if (sliceIsOver()) {
            m_resume.append(cursor);
        } else {
            beginPass();
            rehighlightBlock(cursor.block());
        }
    }
}

// Colours every block of the sweep's stretch from its start; a block already
// coloured by the chain of the one before it is passed over.
void DocumentHighlighter::continueSweep()
{
    if (m_sweep.isNull())
        return;
    QTextBlock block = m_document.findBlock(m_sweep.selectionStart());
    while (block.isValid() && block.position() <= m_sweep.selectionEnd() && !sliceIsOver()) {
        beginPass();
        m_colouredEnd = block.position();
        rehighlightBlock(block);
        block = m_colouredEnd > block.position() ? m_document.findBlock(m_colouredEnd) : block.next();
    }
    const int end = m_sweep.selectionEnd();
    if (!block.isValid() || block.position() > end) {
        m_sweep = QTextCursor();
        return;
    }
    m_sweep.setPosition(block.position());
    m_sweep.setPosition(end, QTextCursor::KeepAnchor);
}

void DocumentHighlighter::rehighlightAll()
{
    m_formatting = true;
    beginPass();
    m_editedUpTo = std::numeric_limits<int>::max();
    rehighlight();
    m_editedUpTo = -1;
    m_formatting = false;
}

void DocumentHighlighter::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (m_formatting)
        return;
    beginPass();
    m_editedUpTo = from + charsAdded;
    // Typing in the view; a new text or a command colours at once.
    if (m_commandDepth == 0) {
        m_sinceEdit.start();
        if (m_continuation.isActive())
            scheduleContinuation();
    }
}

void DocumentHighlighter::onContentsChanged()
{
    if (!m_formatting)
        m_editedUpTo = -1;
}
