#pragma once

#include "core/document_text.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QTextDocument;

// The text of one file while the IDE holds it, from the first opening of its
// tab until its project closes: a QTextDocument with the editor's text (lines
// joined by plain line feeds) and its own undo history, the line ending and
// byte-order mark its file is written with, and the text as last read or
// saved. The editor shows and edits the document itself; the file's text is
// made from it only when asked for (saving, compiling), never per keystroke.
//
// Dirty: the document's undo state says whether it can differ from the saved
// text at all; only when it could be equal again (same length) is the stretch
// that edits have touched since compared with the saved text.
class TextBuffer : public QObject
{
    Q_OBJECT

public:
    enum class Access {
        writable,
        // The file could not be read or decoded: the buffer is empty and is never written.
        unreadable,
        // The file holds characters the document uses for itself: shown as
        // read, never written, so it cannot be altered by a save.
        unsupportedText,
    };

    // What load() needs of a file's text; prepared on any thread, since for a
    // large file it takes a while.
    struct Prepared
    {
        document_text::LineEnding lineEnding = document_text::LineEnding::lf;
        bool byteOrderMark = false;
        bool mixedLineEndings = false;
        bool unsupported = false;  // holds characters the document uses for itself
        QString documentText;      // to insert into the document
        QString rawText;           // as the document gives it back (QTextDocument::toRawText)
    };
    static Prepared prepare(const QString &fileText);

    // A text longer than this (UTF-16 code units) reaches the document over
    // several event-loop turns, a few milliseconds of inserting in each.
    static constexpr qsizetype loadAtOnceUnits = 32 * 1024;

    explicit TextBuffer(const QString &path, QObject *parent = nullptr);
    ~TextBuffer() override;

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QTextDocument *document() const { return m_document; }
    Access access() const { return m_access; }
    // Writable and completely loaded: the user may edit it and it may be saved.
    bool isEditable() const { return m_access == Access::writable && !m_loading; }
    // Its text is still being read or is still arriving in the document.
    bool isLoading() const { return m_loading; }
    document_text::LineEnding lineEnding() const { return m_lineEnding; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    bool hasMixedLineEndings() const { return m_mixedLineEndings; }

    // The editor's text (line feeds, no byte-order mark), made from the
    // document on each call.
    QString text() const;
    // The text as its file holds it: line ending and byte-order mark put back.
    QString fileText() const;
    // The file's text as last read or saved.
    QString savedFileText() const;
    bool isDirty() const { return m_dirty; }

    // The file is being read elsewhere: the buffer is empty and loading until
    // load() or loadUnreadable(). Returns a ticket that load() must show, so
    // that a read which another text overtook is dropped.
    quint64 beginLoading();
    quint64 loadTicket() const { return m_loadTicket; }
    // A file's text as read from disk: the document starts over without undo
    // history and the text counts as saved. A text longer than loadSliceUnits
    // arrives in the document slice by slice (loaded() when complete).
    void load(const QString &fileText);
    void load(Prepared prepared);
    // The file could not be read or decoded: empty, read-only, never written.
    void loadUnreadable();
    // Replaces the text, line ending and byte-order mark included, as one undo
    // step that touches only the stretch that differs, so cursors stay with
    // the text around them.
    void setFileText(const QString &fileText);
    // The file now holds the current text.
    void markSaved();

signals:
    void dirtyChanged(bool dirty);
    // A text that was loading has completely arrived in the document, or the
    // buffer turned unreadable.
    void loaded();

private:
    void loadSlice();
    void finishLoading();
    void startOver(const Prepared &prepared);
    void replaceDocumentText(const Prepared &prepared);
    void resetSavedPoint();
    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void onModificationChanged(bool modified);
    void updateDirty();
    bool differsFromSaved() const;

    QString m_path;
    QTextDocument *m_document;
    Access m_access = Access::writable;
    document_text::LineEnding m_lineEnding = document_text::LineEnding::lf;
    bool m_byteOrderMark = false;
    bool m_mixedLineEndings = false;

    // The saved text in the document's raw form, its line ending and mark.
    QString m_savedRaw;
    document_text::LineEnding m_savedLineEnding = document_text::LineEnding::lf;
    bool m_savedByteOrderMark = false;
    // Since the last save, the document differs from the saved text at most in
    // [m_changedFrom, length - m_unchangedTail).
    int m_changedFrom = 0;
    int m_unchangedTail = 0;
    bool m_dirty = false;

    bool m_loading = false;
    quint64 m_loadTicket = 0;
    QString m_pending;                // the document text still arriving
    qsizetype m_pendingFrom = 0;
    QTimer m_sliceTimer;
};
