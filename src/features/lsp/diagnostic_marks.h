#pragma once

#include "core/text_range.h"
#include "features/lsp/lsp_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTextDocument;
class TrackedRanges;

// The problems of one open document as ranges of its text that move with its
// edits until the next check replaces them.
class DiagnosticMarks
{
public:
    DiagnosticMarks();
    ~DiagnosticMarks();
    DiagnosticMarks(DiagnosticMarks &&) noexcept;
    DiagnosticMarks &operator=(DiagnosticMarks &&) noexcept;

    // Places diagnostics, given in the positions of the document's current text.
    void set(QTextDocument &document, const QList<LspDiagnostic> &diagnostics);
    void clear();

    bool isEmpty() const { return m_messages.isEmpty(); }
    // The ranges, for the editor to underline, in the order of the messages.
    QList<TextRange> ranges() const;
    const QStringList &messages() const { return m_messages; }
    // The message of the first mark whose range holds offset, its ends
    // included (the caret right after a wrong word is still on it).
    std::optional<QString> messageAt(int offset) const;

private:
    std::unique_ptr<TrackedRanges> m_ranges;
    QStringList m_messages;
};
