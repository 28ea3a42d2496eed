#include "features/project/text_buffer.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// A document reports its edits (contentsChange) only while it has a layout.
// Until an editor puts its own in place, this one lays out nothing, so a
// buffer that no editor shows costs no layout work.
class NullDocumentLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;

    void draw(QPainter *, const PaintContext &) override {}
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

// Inserting is slow for a document (its blocks are built one by one), so a
// long text goes in a stretch at a time, leaving each event-loop turn room to
// colour and paint.
constexpr int loadSliceMs = 8;
constexpr qsizetype loadStepUnits = 4 * 1024;

// The end of the next stretch from `from`: whole lines, at least one. A line
// that went in a piece at a time would be laid out again, whole, with each
// piece: a long one would cost its layout many times over.
qsizetype stepEnd(const QString &text, qsizetype from)
{
    const qsizetype end = std::min(text.size(), from + loadStepUnits);
    if (end == text.size())
        return end;
    const qsizetype feed = text.lastIndexOf(u'\n', end - 1);
    if (feed >= from)
        return feed + 1;
    const qsizetype next = text.indexOf(u'\n', end);
    return next < 0 ? text.size() : next + 1;
}

// Whether the document's raw text in [from, to) differs from `saved` there:
// block by block, stopping at the first difference, with no cursor, so no
// layout is asked for anything. A stretch that edits have touched throughout
// (a replace-all) usually differs near its start.
bool stretchDiffers(const QTextDocument &document, int from, int to, const QString &saved)
{
    QTextBlock block = document.findBlock(from);
    for (int position = block.position(); block.isValid() && position < to; block = block.next()) {
        const QString text = block.text();
        const int textEnd = position + int(text.size());
        const int start = std::max(from, position);
        const int stop = std::min(to, textEnd);
        const QStringView piece = QStringView(text).mid(start - position, std::max(0, stop - start));
        if (start < stop && piece != QStringView(saved).mid(start, stop - start))
            return true;
        // The separator that follows the block's text.
        if (textEnd >= from && textEnd < to && saved.at(textEnd) != QChar::ParagraphSeparator)
            return true;
        position = textEnd + 1;
    }
    return false;
}

} // namespace

TextBuffer::Prepared TextBuffer::prepare(const QString &fileText)
{
    document_text::FileText form = document_text::splitFileText(fileText);
    Prepared prepared;
    prepared.lineEnding = form.lineEnding;
    prepared.byteOrderMark = form.byteOrderMark;
    prepared.mixedLineEndings = form.mixedLineEndings;
    prepared.unsupported = document_text::containsStandIns(form.text);
    prepared.documentText = document_text::toDocument(std::move(form.text));
    prepared.rawText = prepared.documentText;
    prepared.rawText.replace(u'\n', QChar::ParagraphSeparator);
    return prepared;
}

TextBuffer::TextBuffer(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_document(new QTextDocument(this))
{
    m_document->setDocumentLayout(new NullDocumentLayout(m_document));
    connect(m_document, &QTextDocument::contentsChange, this, &TextBuffer::onContentsChange);
    connect(m_document, &QTextDocument::contentsChanged, this, &TextBuffer::updateDirty);
    connect(m_document, &QTextDocument::modificationChanged, this, &TextBuffer::onModificationChanged);
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &TextBuffer::loadSlice);
}

TextBuffer::~TextBuffer()
{
    // The document, a child, outlives this part of the object.
    disconnect(m_document, nullptr, this, nullptr);
}

QString TextBuffer::text() const
{
    if (m_loading)
        return document_text::fromDocumentText(m_pending);
    return document_text::fromDocument(*m_document);
}

QString TextBuffer::fileText() const
{
    return document_text::joinFileText(text(), m_lineEnding, m_byteOrderMark);
}

QString TextBuffer::savedFileText() const
{
    return document_text::joinFileText(document_text::fromDocumentText(m_savedRaw), m_savedLineEnding,
                                       m_savedByteOrderMark);
}

quint64 TextBuffer::beginLoading()
{
    startOver(Prepared{});
    return ++m_loadTicket;
}

void TextBuffer::load(const QString &fileText)
{
    load(prepare(fileText));
}

void TextBuffer::load(Prepared prepared)
{
    ++m_loadTicket;
    m_access = prepared.unsupported ? Access::unsupportedText : Access::writable;
    startOver(prepared);
    m_pending = std::move(prepared.documentText);
    if (m_pending.size() <= loadAtOnceUnits)
        finishLoading();
    else
        loadSlice();
}

void TextBuffer::loadUnreadable()
{
    ++m_loadTicket;
    const bool wasLoading = m_loading;
    m_access = Access::unreadable;
    startOver(Prepared{});
    finishLoading();
    if (wasLoading)
        emit loaded();
}

// The document empties, without undo history until the loading finishes; the
// prepared text's form and raw text become the saved ones.
void TextBuffer::startOver(const Prepared &prepared)
{
    m_sliceTimer.stop();
    m_loading = true;
    m_pending.clear();
    m_pendingFrom = 0;
    m_lineEnding = m_savedLineEnding = prepared.lineEnding;
    m_byteOrderMark = m_savedByteOrderMark = prepared.byteOrderMark;
    m_mixedLineEndings = prepared.mixedLineEndings;
    m_savedRaw = prepared.rawText;
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
}

void TextBuffer::loadSlice()
{
    QElapsedTimer slice;
    slice.start();
    QTextCursor cursor(m_document);
    do {
        const qsizetype end = stepEnd(m_pending, m_pendingFrom);
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_pending.mid(m_pendingFrom, end - m_pendingFrom));
        cursor.endEditBlock();
        m_pendingFrom = end;
    } while (m_pendingFrom < m_pending.size() && slice.elapsed() < loadSliceMs);
    if (m_pendingFrom < m_pending.size()) {
        m_sliceTimer.start();
        return;
    }
    finishLoading();
    emit loaded();
}

void TextBuffer::finishLoading()
{
    if (!m_loading)
        return;
    m_sliceTimer.stop();
    if (m_pendingFrom < m_pending.size()) {
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_pending.mid(m_pendingFrom));
        cursor.endEditBlock();
    }
    m_pending.clear();
    m_pendingFrom = 0;
    m_loading = false;
    // Turning undo on again starts the history from the loaded text.
    m_document->setUndoRedoEnabled(true);
    resetSavedPoint();
    updateDirty();
}

void TextBuffer::setFileText(const QString &fileText)
{
    const Prepared prepared = prepare(fileText);
    if (m_loading) {
        // Whatever was still loading gives way to this text.
        ++m_loadTicket;
        finishLoading();
    }
    if (prepared.unsupported)
        m_access = Access::unsupportedText;
    m_lineEnding = prepared.lineEnding;
    m_byteOrderMark = prepared.byteOrderMark;
    m_mixedLineEndings = prepared.mixedLineEndings;
    replaceDocumentText(prepared);
    updateDirty();
}

void TextBuffer::replaceDocumentText(const Prepared &prepared)
{
    const QString old = m_document->toRawText();
    const QString &text = prepared.rawText;
    const auto [prefix, suffix] = document_text::sharedEnds(old, text);
    if (old.size() == text.size() && prefix == old.size())
        return;
    // The new stretch goes in behind the old one before the old one goes: a
    // cursor inside the old stretch ends up where it began, one behind it
    // after the new one.
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(int(old.size() - suffix));
    cursor.insertText(prepared.documentText.mid(prefix, text.size() - prefix - suffix));
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(old.size() - suffix), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

void TextBuffer::markSaved()
{
    finishLoading();
    m_savedRaw = m_document->toRawText();
    m_savedLineEnding = m_lineEnding;
    m_savedByteOrderMark = m_byteOrderMark;
    // Written with one ending throughout.
    m_mixedLineEndings = false;
    resetSavedPoint();
    updateDirty();
}

void TextBuffer::resetSavedPoint()
{
    const int length = m_document->characterCount() - 1;
    m_changedFrom = length;
    m_unchangedTail = length;
    m_document->setModified(false);
}

void TextBuffer::onContentsChange(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (m_loading)
        return;
    // Colouring passes report their blocks as changed too; counting them in
    // only widens the stretch compared later.
    const int length = m_document->characterCount() - 1;
    m_changedFrom = std::clamp(from, 0, m_changedFrom);
    m_unchangedTail = std::clamp(length - (from + charsAdded), 0, m_unchangedTail);
}

void TextBuffer::onModificationChanged(bool modified)
{
    // Undo or redo back to the saved point.
    if (!modified && !m_loading) {
        const int length = m_document->characterCount() - 1;
        m_changedFrom = length;
        m_unchangedTail = length;
    }
    updateDirty();
}

void TextBuffer::updateDirty()
{
    if (m_loading)
        return;
    const bool dirty = differsFromSaved();
    if (!dirty && m_document->isModified())
        resetSavedPoint();  // typed back to the saved text: later undo steps are measured from here
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged(dirty);
}

bool TextBuffer::differsFromSaved() const
{
    if (m_lineEnding != m_savedLineEnding || m_byteOrderMark != m_savedByteOrderMark)
        return true;
    if (!m_document->isModified())
        return false;
    const int length = m_document->characterCount() - 1;
    if (length != m_savedRaw.size())
        return true;
    const int end = length - m_unchangedTail;
    if (m_changedFrom >= end)
        return false;
    return stretchDiffers(*m_document, m_changedFrom, end, m_savedRaw);
}
