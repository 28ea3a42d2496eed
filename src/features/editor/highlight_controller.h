#pragma once

#include "core/text_range.h"
#include "features/editor/text_edits.h"

#include <QList>
#include <QObject>
#include <QRgb>
#include <QString>

class DocumentHighlighter;
class EditorDocument;
class QTextDocument;

// 1-based line and column of an offset, counting UTF-16 code units; lines are
// separated by the line feed alone.
struct CaretPosition
{
    int line = 1;
    int column = 1;
    friend bool operator==(CaretPosition, CaretPosition) = default;
};

// The editor's controller over the document on screen: a file's buffer, or an
// empty document of its own while no file is shown. It reads and sets that
// document's text and selection (base/extent; -1/-1 = invalid: a document
// shown for the first time, or after setText, until the caret is placed),
// switches its colouring on and off, and holds the find state. Selection and
// colours stay with each document (EditorDocument), so a document shown
// again has them back.
class HighlightController : public QObject
{
    Q_OBJECT

public:
    static constexpr QRgb currentMatchBackground = 0x807C4DFF;
    static constexpr QRgb otherMatchBackground = 0x337C4DFF;

    explicit HighlightController(QObject *parent = nullptr);
    ~HighlightController() override;

    QTextDocument *document() const;
    // Shows another document; nullptr shows the controller's own empty one.
    // Emits documentChanged and valueChanged.
    void setDocument(QTextDocument *document);
    // The colouring of the document on screen.
    DocumentHighlighter &highlighter() const;

    QString text() const;                            // made from the document on each call
    void setText(const QString &text);               // new text, undo history cleared, selection invalid; emits valueChanged
    int selectionBase() const;
    int selectionExtent() const;
    int selectionStart() const;                      // min/max of base/extent; -1 when invalid
    int selectionEnd() const;
    bool hasValidSelection() const;
    void setSelection(int base, int extent);         // emits valueChanged when it changed
    void setValue(const QString &text, int base, int extent); // whole value at once: ONE undo step; emits valueChanged
    // Edits in text order, applied as ONE undo step, then the selection; emits valueChanged.
    void applyEdits(const QList<text_edits::TextEdit> &edits, int base, int extent);

    // Where an offset is (from the document's blocks, without walking the
    // text); an offset past the end counts up to the end of the text.
    CaretPosition caretPosition(int offset) const;
    int lineCount() const;
    // The offset where a 1-based line begins (clamped to the lines there are).
    int lineStart(int line) const;
    int length() const;
    // The text of [from, to), the lines around it only.
    QString textRange(int from, int to) const;

    bool highlightSyntax() const;
    void setHighlightSyntax(bool on);

    QString findQuery() const;
    int currentMatchStart() const;
    int currentMatchEnd() const;
    void setFindMatches(const QString &query, const QList<TextRange> &matches);
    void setCurrentMatch(int start, int end);
    void clearFind();
    static QList<TextRange> findOccurrences(const QString &text, const QString &query); // non-overlapping, exact

    // The occurrences of findQuery on the lines touched by [from, to): the
    // ones the whole-text search finds there, found from those lines alone.
    // Empty while highlightSyntax is false.
    QList<TextRange> findMarks(int from, int to) const;

signals:
    void valueChanged();    // after every change of text or selection (typing, caret moves, setText, setValue, setSelection, another document)
    void findChanged();     // the find marks must be repainted (notification rules of the find state)
    void documentChanged(); // another document is on screen

private:
    void connectDocument();
    void onContentsChanged();

    QTextDocument *m_ownDocument;
    EditorDocument *m_state = nullptr;    // of the document on screen
    QString m_findQuery;
    int m_currentMatchStart = -1;
    int m_currentMatchEnd = -1;
    bool m_textChanged = false;            // a text change waits for its valueChanged
    int m_batchDepth = 0;                  // inside a command: one valueChanged at the end
};
