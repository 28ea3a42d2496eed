#include "features/editor/highlight_controller.h"

#include "features/editor/document_text.h"
#include "features/editor/editor_row_layout.h"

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

ScanState scanStateOf(int blockState)
{
    switch (blockState) {
    case int(ScanState::blockComment):
        return ScanState::blockComment;
    case int(ScanState::doubleQuotedString):
        return ScanState::doubleQuotedString;
    case int(ScanState::singleQuotedString):
        return ScanState::singleQuotedString;
    default:
        return ScanState::normal;
    }
}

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

HighlightController::HighlightController(QObject *parent)
    : QSyntaxHighlighter(parent)
{
    // The document is a child so that it outlives ~QSyntaxHighlighter, which detaches from it.
    m_document = new QTextDocument(this);
    m_document->setDocumentLayout(new EditorRowLayout(m_document));
    // Connected before the highlighter's own handler, so each colouring pass
    // knows which blocks have new text.
    connect(m_document, &QTextDocument::contentsChange, this, &HighlightController::onContentsChange);
    setDocument(m_document);
    connect(m_document, &QTextDocument::contentsChanged, this, &HighlightController::onContentsChanged);
    m_continuation.setSingleShot(true);
    connect(&m_continuation, &QTimer::timeout, this, &HighlightController::continueHighlighting);
}

HighlightController::~HighlightController()
{
    // The document outlives this part of the object (it is deleted as a
    // child): its last signals must not reach members that are gone.
    disconnect(m_document, nullptr, this, nullptr);
}

QString HighlightController::text() const
{
    if (!m_textValid) {
        m_text = document_text::fromDocument(*m_document);
        m_textValid = true;
    }
    return m_text;
}

void HighlightController::setText(const QString &text)
{
    ++m_batchDepth;
    m_selection = QTextCursor();
    m_document->setPlainText(document_text::toDocument(text));
    m_selection = QTextCursor();
    --m_batchDepth;
    m_textChanged = false;
    emit valueChanged();
}

int HighlightController::selectionBase() const
{
    return m_selection.isNull() ? -1 : m_selection.anchor();
}

int HighlightController::selectionExtent() const
{
    return m_selection.isNull() ? -1 : m_selection.position();
}

int HighlightController::selectionStart() const
{
    return m_selection.isNull() ? -1 : m_selection.selectionStart();
}

int HighlightController::selectionEnd() const
{
    return m_selection.isNull() ? -1 : m_selection.selectionEnd();
}

bool HighlightController::hasValidSelection() const
{
    return !m_selection.isNull();
}

void HighlightController::setSelection(int base, int extent)
{
    const int length = m_document->characterCount() - 1;
    const bool valid = base >= 0 && extent >= 0;
    if (valid) {
        base = std::min(base, length);
        extent = std::min(extent, length);
    }
    if (valid == hasValidSelection() && (!valid || (base == selectionBase() && extent == selectionExtent())))
        return;
    if (valid) {
        QTextCursor cursor(m_document);
        cursor.setPosition(base);
        cursor.setPosition(extent, QTextCursor::KeepAnchor);
        m_selection = cursor;
    } else {
        m_selection = QTextCursor();
    }
    if (m_batchDepth == 0)
        emit valueChanged();
}

void HighlightController::setValue(const QString &newText, int base, int extent)
{
    const QString old = text();
    const qsizetype shorter = std::min(old.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;

    const int oldBase = selectionBase();
    const int oldExtent = selectionExtent();
    ++m_batchDepth;
    if (old != newText) {
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        cursor.setPosition(int(prefix));
        cursor.setPosition(int(old.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(document_text::toDocument(newText.mid(prefix, newText.size() - prefix - suffix)));
        cursor.endEditBlock();
    }
    setSelection(base, extent);
    --m_batchDepth;
    const bool changed = m_textChanged || oldBase != selectionBase() || oldExtent != selectionExtent();
    m_textChanged = false;
    if (changed)
        emit valueChanged();
}

CaretPosition HighlightController::caretPosition(int offset) const
{
    const int position = std::clamp(offset, 0, m_document->characterCount() - 1);
    const QTextBlock block = m_document->findBlock(position);
    return CaretPosition{block.blockNumber() + 1, position - block.position() + 1};
}

bool HighlightController::highlightSyntax() const
{
    return m_highlightSyntax;
}

void HighlightController::setHighlightSyntax(bool on)
{
    if (m_highlightSyntax == on)
        return;
    m_highlightSyntax = on;
    rehighlightAll();
    invalidateFindMarks();
    if (!m_findQuery.isEmpty())
        emit findChanged();
}

QString HighlightController::findQuery() const
{
    return m_findQuery;
}

int HighlightController::currentMatchStart() const
{
    return m_currentMatchStart;
}

int HighlightController::currentMatchEnd() const
{
    return m_currentMatchEnd;
}

void HighlightController::setFindMatches(const QString &query, const QList<TextRange> &matches)
{
    const bool queryChanged = query != m_findQuery;
    m_findQuery = query;
    const TextRange first = matches.isEmpty() ? TextRange{} : matches.first();
    m_currentMatchStart = first.start;
    m_currentMatchEnd = first.end;
    if (queryChanged) {
        invalidateFindMarks();
        emit findChanged();
    }
}

void HighlightController::setCurrentMatch(int start, int end)
{
    if (start == m_currentMatchStart && end == m_currentMatchEnd)
        return;
    m_currentMatchStart = start;
    m_currentMatchEnd = end;
    emit findChanged();
}

void HighlightController::clearFind()
{
    if (m_findQuery.isEmpty() && m_currentMatchStart == -1)
        return;
    m_findQuery.clear();
    m_currentMatchStart = -1;
    m_currentMatchEnd = -1;
    invalidateFindMarks();
    emit findChanged();
}

QList<TextRange> HighlightController::findOccurrences(const QString &text, const QString &query)
{
    QList<TextRange> occurrences;
    if (query.isEmpty())
        return occurrences;
    qsizetype from = 0;
    while ((from = text.indexOf(query, from, Qt::CaseSensitive)) >= 0) {
        occurrences.append(TextRange{int(from), int(from + query.size())});
        from += query.size();
    }
    return occurrences;
}

const QList<TextRange> &HighlightController::findMarks() const
{
    if (!m_findMarksValid) {
        m_findMarks = m_highlightSyntax && !m_findQuery.isEmpty() ? findOccurrences(text(), m_findQuery)
                                                                   : QList<TextRange>();
        m_findMarksValid = true;
    }
    return m_findMarks;
}

bool HighlightController::isHighlightPending() const
{
    return !m_resume.isEmpty();
}

void HighlightController::highlightBlock(const QString &blockText)
{
    beginSliceIfNeeded();
    const bool textChanged = currentBlock().position() <= m_editedUpTo;
    if (m_blocksInSlice > 0 && m_slice.elapsed() >= m_timeSliceMs) {
        deferBlock(textChanged);
        return;
    }
    ++m_blocksInSlice;
    ++m_highlightedBlocks;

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

void HighlightController::colourTokens(const QString &blockText, bool hasStandIn)
{
    m_tokens.clear();
    const bool lastLine = !currentBlock().next().isValid();
    const ScanState entry = scanStateOf(previousBlockState());
    ScanState exit;
    if (hasStandIn) {
        QString line = blockText;
        line.replace(document_text::carriageReturnStandIn, u'\r');
        exit = TarvikSyntaxHighlighter::highlightLine(line, entry, lastLine, m_tokens);
    } else {
        exit = TarvikSyntaxHighlighter::highlightLine(blockText, entry, lastLine, m_tokens);
    }
    for (const Token &token : std::as_const(m_tokens)) {
        if (token.tokenClass != TokenClass::plain)
            setFormat(token.start, token.length, formatOf(token.tokenClass));
    }
    setCurrentBlockState(int(exit));
}

// Puts the current block off to the next time slice. A block with new text is
// marked deferred (its colours are unknown); a block that is only reached
// because the state above it changed keeps its old colours and state, so the
// chain of re-coloured blocks stops here for now.
void HighlightController::deferBlock(bool textChanged)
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
    if (block.blockNumber() != m_lastDeferredBlock + 1) {
        QTextCursor resume(m_document);
        resume.setPosition(block.position());
        m_resume.append(resume);
    }
    m_lastDeferredBlock = block.blockNumber();
    scheduleContinuation();
}

void HighlightController::beginSliceIfNeeded()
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
void HighlightController::beginPass()
{
    m_lastDeferredBlock = std::numeric_limits<int>::min();
}

// While the user types, the rest of the colouring waits for a pause, so that
// no key waits behind a time slice.
void HighlightController::scheduleContinuation()
{
    const bool typing = m_sinceEdit.isValid() && m_sinceEdit.elapsed() < m_typingPauseMs;
    if (typing)
        m_continuation.start(m_typingPauseMs);
    else if (!m_continuation.isActive())
        m_continuation.start(0);
}

void HighlightController::continueHighlighting()
{
    QList<QTextCursor> resume;
    resume.swap(m_resume);
    std::sort(resume.begin(), resume.end(),
              [](const QTextCursor &a, const QTextCursor &b) { return a.position() < b.position(); });
    m_sliceActive = false;
    beginSliceIfNeeded();
    m_formatting = true;
    for (const QTextCursor &cursor : std::as_const(resume)) {
        if (m_blocksInSlice > 0 && m_slice.elapsed() >= m_timeSliceMs) {
            m_resume.append(cursor);
        } else {
            beginPass();
            rehighlightBlock(cursor.block());
        }
    }
    m_formatting = false;
    if (!m_resume.isEmpty())
        scheduleContinuation();
}

void HighlightController::rehighlightAll()
{
    m_formatting = true;
    beginPass();
    m_editedUpTo = std::numeric_limits<int>::max();
    rehighlight();
    m_editedUpTo = -1;
    m_formatting = false;
}

void HighlightController::invalidateFindMarks()
{
    m_findMarksValid = false;
    m_findMarks.clear();
}

void HighlightController::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    if (m_formatting)
        return;
    beginPass();
    m_editedUpTo = from + charsAdded;
    followContentsChange(from, charsRemoved, charsAdded);
    // Typing in the view; a new text or a command colours at once.
    if (m_batchDepth == 0) {
        m_sinceEdit.start();
        if (m_continuation.isActive())
            scheduleContinuation();
    }
    m_textChanged = true;
    invalidateFindMarks();
}

// Keeps text() in step with the document by converting only the changed
// stretch, so a keystroke costs no pass over the whole file. Counts that do not
// add up (the document reports whole-document changes one too long) make
// text() convert the whole document once more.
void HighlightController::followContentsChange(int from, int charsRemoved, int charsAdded)
{
    if (!m_textValid)
        return;
    const qsizetype length = m_document->characterCount() - 1;
    if (from < 0 || charsRemoved < 0 || charsAdded < 0 || from + charsRemoved > m_text.size()
        || m_text.size() - charsRemoved + charsAdded != length) {
        m_textValid = false;
        m_text.clear();
        return;
    }
    QTextCursor added(m_document);
    added.setPosition(from);
    added.setPosition(from + charsAdded, QTextCursor::KeepAnchor);
    m_text.replace(from, charsRemoved, document_text::fromDocumentText(added.selectedText()));
}

void HighlightController::onContentsChanged()
{
    if (!m_textChanged)
        return;
    m_editedUpTo = -1;
    if (m_batchDepth > 0)
        return;
    m_textChanged = false;
    emit valueChanged();
}
