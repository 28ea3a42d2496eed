#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCursor>

class QTextBlock;
class QTextDocument;

// What the debugger marks on the lines of one document: breakpoints, kept on
// their blocks so that they stay with their lines while text is inserted or
// deleted above them; the line where the program is stopped; and a grey note
// drawn after one line. The marks belong to the document and live as long as
// it does, whichever editor shows it. (A document reports its edits only once
// it has a layout, as every document an editor shows has.)
class LineMarks : public QObject
{
    Q_OBJECT

public:
    // The marks of a document, made on first use.
    static LineMarks &of(QTextDocument &document);
    // The marks when the document has any, else nullptr (for painting).
    static LineMarks *find(const QTextDocument &document);

    bool hasBreakpoint(const QTextBlock &block) const;
    // A breakpoint the debugger could not place (no statement on its line).
    bool isUnverified(const QTextBlock &block) const;
    void toggleBreakpoint(const QTextBlock &block);
    // The 1-based lines of the breakpoints, ascending.
    QList<int> breakpointLines() const;
    void setBreakpointLines(const QList<int> &lines);
    // The debugger's answer for the breakpoint of a line: it now stands on
    // placedLine, verified or not. Announced like a toggle when it moved.
    void placeBreakpoint(int line, int placedLine, bool verified);
    // Every breakpoint counts as placed again (a session has ended).
    void clearUnverified();

    // The 1-based line where the program stopped; 0 for none.
    int executionLine() const;
    void setExecutionLine(int line);
    // The line that carries the note, 0 for none, and its text.
    int noteLine() const;
    QString noteText() const { return m_noteText; }
    void setNote(int line, const QString &text);

signals:
    // A mark appeared, disappeared or moved: views repaint.
    void changed();
    // A breakpoint was set, removed or moved by a command (not by edits,
    // which move them with their lines).
    void breakpointsChanged();

private:
    explicit LineMarks(QTextDocument &document);
    void followSplitLine(int position, int removed, int added);
    QTextCursor cursorAtLine(int line) const;

    QTextDocument &m_document;
    QTextCursor m_execution;  // null when the program is not stopped in this document
    QTextCursor m_note;       // null when there is no note
    QString m_noteText;
};
