/*
 * Reaches the document on screen through m_state for text, selection and colouring, while the find
 * query and current match are kept here and so outlast a switch of document. An edit is noticed in
 * two stages: contentsChange sets m_textChanged, and contentsChanged turns that mark into one
 * valueChanged. The text commands raise m_batchDepth to silence this path and setSelection() while
 * they work, then announce the result themselves. Find marks are not stored: findMarks() computes
 * them for the lines asked about.
 */
#include "features/editor/highlight_controller.h"

#include "core/document_text.h"
#include "features/editor/document_highlighter.h"
#include "features/editor/editor_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// m_ownDocument is declared before m_state and so is initialised first, which lets m_state start
// out on it. From here on m_state always points at some document's state, and document() relies on
// that.
HighlightController::HighlightController(QObject *parent)
    : QObject(parent)
    , m_ownDocument(new QTextDocument(this))
    , m_state(&EditorDocument::of(*m_ownDocument))
{
    connectDocument();
}

HighlightController::~HighlightController()
{
    // Its own document outlives this part of the object (it is deleted as a
    // child): its last signals must not reach members that are gone.
    disconnect(document(), nullptr, this, nullptr);
}

QTextDocument *HighlightController::document() const
{
    return &m_state->document();
}

void HighlightController::setDocument(QTextDocument *document)
{
    QTextDocument *shown = document ? document : m_ownDocument;
    // Also taken for nullptr while the own document is shown: no signal goes out and the
    // connections are not made twice.
    if (shown == this->document())
        return;
    // Must come before m_state moves on, because document() still has to return the old document
    // here. This also removes its destroyed handler.
    disconnect(this->document(), nullptr, this, nullptr);
    m_state = &EditorDocument::of(*shown);
    // A pending mark belongs to the document just left; kept, it could announce a change the new
    // one never had.
    m_textChanged = false;
    connectDocument();
    emit documentChanged();
    emit valueChanged();
}

void HighlightController::connectDocument()
{
    QTextDocument *shown = document();
    // For an edit this signal comes before contentsChanged, so the mark is set by the time
    // onContentsChanged() looks at it.
    connect(shown, &QTextDocument::contentsChange, this, [this] { m_textChanged = true; });
    connect(shown, &QTextDocument::contentsChanged, this, &HighlightController::onContentsChanged);
    if (shown != m_ownDocument) {
        // A buffer that goes while on screen leaves the empty document shown.
        connect(shown, &QObject::destroyed, this, [this] {
            // Has to precede connectDocument(), which connects whatever document() returns. No
            // disconnect is needed, as Qt drops the connections of a destroyed sender.
            m_state = &EditorDocument::of(*m_ownDocument);
            m_textChanged = false;
            connectDocument();
            emit documentChanged();
            emit valueChanged();
        });
    }
}

DocumentHighlighter &HighlightController::highlighter() const
{
    return m_state->highlighter();
}

QString HighlightController::text() const
{
    return document_text::fromDocument(*document());
}

void HighlightController::setText(const QString &text)
{
    // A depth rather than a flag, so that a command run inside another does not end the outer
    // one's silence.
    ++m_batchDepth;
    highlighter().beginCommand();
    m_state->setSelection(QTextCursor());
    document()->setPlainText(document_text::toDocument(text));
    // Cleared a second time so that the selection ends up invalid whatever the change signals led
    // to in between.
    m_state->setSelection(QTextCursor());
    highlighter().endCommand();
    --m_batchDepth;
    // The batch left the mark set; without this, a later contentsChanged could emit a second
    // valueChanged for the same text.
    m_textChanged = false;
    emit valueChanged();
}

int HighlightController::selectionBase() const
{
    return m_state->selection().isNull() ? -1 : m_state->selection().anchor();
}

int HighlightController::selectionExtent() const
{
    return m_state->selection().isNull() ? -1 : m_state->selection().position();
}

// Base is the fixed end and extent the caret, so a selection dragged back from 9 to 4 has base 9
// and extent 4, but start 4 and end 9.
int HighlightController::selectionStart() const
{
    return m_state->selection().isNull() ? -1 : m_state->selection().selectionStart();
}

int HighlightController::selectionEnd() const
{
    return m_state->selection().isNull() ? -1 : m_state->selection().selectionEnd();
}

bool HighlightController::hasValidSelection() const
{
    return !m_state->selection().isNull();
}

// One negative offset makes the whole selection invalid, while offsets past the end are pulled
// back: with length 10, (4, 25) becomes (4, 10).
void HighlightController::setSelection(int base, int extent)
{
    const int end = length();
    const bool valid = base >= 0 && extent >= 0;
    if (valid) {
        base = std::min(base, end);
        extent = std::min(extent, end);
    }
    // Compared after clamping, so repeating an out-of-range request emits nothing.
    if (valid == hasValidSelection() && (!valid || (base == selectionBase() && extent == selectionExtent())))
        return;
    if (valid) {
        QTextCursor cursor(document());
        // The first call moves anchor and caret together, the second the caret alone; this order
        // makes base the anchor.
        cursor.setPosition(base);
        cursor.setPosition(extent, QTextCursor::KeepAnchor);
        m_state->setSelection(cursor);
    } else {
        m_state->setSelection(QTextCursor());
    }
    if (m_batchDepth == 0)
        emit valueChanged();
}

void HighlightController::setValue(const QString &newText, int base, int extent)
{
    // Narrows the change to one replacement between the shared ends. From "int a;" to "int ab;"
    // the prefix is 5 and the suffix 1, so nothing is removed and "b" goes in at 5. Equal texts
    // give no edit, and just the selection is set.
    const QString old = text();
    const auto [prefix, suffix] = document_text::sharedEnds(old, newText);
    QList<text_edits::TextEdit> edits;
    if (old != newText) {
        edits.append({int(prefix), int(old.size() - suffix - prefix),
                      newText.mid(prefix, newText.size() - prefix - suffix)});
    }
    applyEdits(edits, base, extent);
}

void HighlightController::applyEdits(const QList<text_edits::TextEdit> &edits, int base, int extent)
{
    // Taken as numbers before the edits, since a cursor shifts along with the text around it.
    const int oldBase = selectionBase();
    const int oldExtent = selectionExtent();
    ++m_batchDepth;
    if (!edits.isEmpty()) {
        highlighter().beginCommand();
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        // From the last to the first, so that earlier offsets stay valid.
        for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
            // Offsets are not clamped here, unlike in setSelection(): edits must lie within the
            // text and not overlap.
            cursor.setPosition(edit->start);
            cursor.setPosition(edit->start + edit->removed, QTextCursor::KeepAnchor);
            cursor.insertText(document_text::toDocument(edit->inserted));
        }
        cursor.endEditBlock();
        highlighter().endCommand();
    }
    // Base and extent count in the edited text. Still inside the batch, so the one signal is left
    // to the check below.
    setSelection(base, extent);
    --m_batchDepth;
    const bool changed = m_textChanged || oldBase != selectionBase() || oldExtent != selectionExtent();
    m_textChanged = false;
    if (changed)
        emit valueChanged();
}

CaretPosition HighlightController::caretPosition(int offset) const
{
    const int position = std::clamp(offset, 0, length());
    const QTextBlock block = document()->findBlock(position);
    return CaretPosition{block.blockNumber() + 1, position - block.position() + 1};
}

int HighlightController::lineCount() const
{
    return document()->blockCount();
}

int HighlightController::lineStart(int line) const
{
    return document()->findBlockByNumber(std::clamp(line, 1, lineCount()) - 1).position();
}

int HighlightController::length() const
{
    // Qt counts the final paragraph separator too, so an empty document has one character and
    // length 0.
    return document()->characterCount() - 1;
}

QString HighlightController::textRange(int from, int to) const
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(from, 0, length()));
    cursor.setPosition(std::clamp(to, 0, length()), QTextCursor::KeepAnchor);
    // selectedText() marks line breaks with Unicode paragraph separators, hence the conversion.
    return document_text::fromDocumentText(cursor.selectedText());
}

bool HighlightController::highlightSyntax() const
{
    return highlighter().highlightSyntax();
}

void HighlightController::setHighlightSyntax(bool on)
{
    if (highlightSyntax() == on)
        return;
    highlighter().setHighlightSyntax(on);
    // findMarks() returns nothing while highlighting is off, so the switch makes the marks appear
    // or vanish.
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

// Of the matches just the first is kept, as the current one. A new current match under the same
// query is not announced here; setCurrentMatch() does announce one.
void HighlightController::setFindMatches(const QString &query, const QList<TextRange> &matches)
{
    const bool queryChanged = query != m_findQuery;
    m_findQuery = query;
    const TextRange first = matches.isEmpty() ? TextRange{} : matches.first();
    m_currentMatchStart = first.start;
    m_currentMatchEnd = first.end;
    if (queryChanged)
        emit findChanged();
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
    emit findChanged();
}

QList<TextRange> HighlightController::findOccurrences(const QString &text, const QString &query)
{
    QList<TextRange> occurrences;
    // An empty query matches at any position and would never advance the loop below.
    if (query.isEmpty())
        return occurrences;
    qsizetype from = 0;
    while ((from = text.indexOf(query, from, Qt::CaseSensitive)) >= 0) {
        occurrences.append(TextRange{int(from), int(from + query.size())});
        // Going on after the whole match keeps occurrences apart: "aa" in "aaaa" gives [0, 2) and
        // [2, 4), not [1, 3).
        from += query.size();
    }
    return occurrences;
}

// A query without a line break never spans two lines, so the whole-text
// search, which never lets occurrences overlap, starts afresh at each line:
// the lines can be searched on their own.
QList<TextRange> HighlightController::findMarks(int from, int to) const
{
    QList<TextRange> marks;
    if (!highlightSyntax() || m_findQuery.isEmpty())
        return marks;
    const QTextBlock first = document()->findBlock(std::clamp(from, 0, length()));
    const QTextBlock last = document()->findBlock(std::clamp(to, 0, length()));
    // A match that spans lines may begin above the range, and which ones count depends on the text
    // before them, so the whole text is searched and then filtered.
    if (m_findQuery.contains(u'\n')) {
        // length() includes the block's separator, so a match starting at the last line's break is
        // still kept.
        const int end = last.position() + last.length();
        for (const TextRange match : findOccurrences(text(), m_findQuery)) {
            if (match.end > first.position() && match.start < end)
                marks.append(match);
        }
        return marks;
    }
    const QString query = document_text::toDocument(m_findQuery);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString line = block.text();
        for (qsizetype at = line.indexOf(query); at >= 0; at = line.indexOf(query, at + query.size()))
            marks.append(TextRange{block.position() + int(at), block.position() + int(at + query.size())});
        // Tested after the search, so that the last line is included.
        if (block == last)
            break;
    }
    return marks;
}

void HighlightController::onContentsChanged()
{
    // During a batch the mark stays set, and applyEdits() reads it at its end.
    if (!m_textChanged || m_batchDepth > 0)
        return;
    // Cleared before emitting, so that an edit made by a slot sets a mark of its own.
    m_textChanged = false;
    emit valueChanged();
}
