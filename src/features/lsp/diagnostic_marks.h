#pragma once

#include "features/lsp/lsp_types.h"

#include <QList>
#include <QString>
#include <QTextCursor>

#include <optional>

class QTextDocument;

// The problems of one open document as ranges of its text that move with its
// edits until the next check replaces them.
class DiagnosticMarks
{
public:
    struct Mark
    {
        QTextCursor range;   // selects the range; collapsed for an empty one
        QString message;
    };

    // Places diagnostics, given in the positions of the document's current text.
    void set(QTextDocument &document, const QList<LspDiagnostic> &diagnostics);
    void clear() { m_marks.clear(); }

    const QList<Mark> &marks() const { return m_marks; }
    bool isEmpty() const { return m_marks.isEmpty(); }
    // The ranges, for the editor to underline.
    QList<QTextCursor> ranges() const;
    // The message of the first mark whose range holds offset, its ends
    // included (the caret right after a wrong word is still on it).
    std::optional<QString> messageAt(int offset) const;

private:
    QList<Mark> m_marks;
};
