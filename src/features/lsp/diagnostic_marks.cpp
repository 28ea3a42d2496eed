/*
 * Converts the server's line and column positions into offset ranges that follow the document's
 * edits, and keeps the messages in a parallel list. Range i belongs to message i, so both are
 * replaced or cleared together, and a lookup by offset finds a range first and then its text.
 */
#include "features/lsp/diagnostic_marks.h"

#include "core/tracked_ranges.h"

#include <QTextDocument>

// Defined here because destroying the unique_ptr needs the complete TrackedRanges, which the
// header only declares.
DiagnosticMarks::DiagnosticMarks() = default;
DiagnosticMarks::~DiagnosticMarks() = default;
DiagnosticMarks::DiagnosticMarks(DiagnosticMarks &&) noexcept = default;
DiagnosticMarks &DiagnosticMarks::operator=(DiagnosticMarks &&) noexcept = default;

void DiagnosticMarks::set(QTextDocument &document, const QList<LspDiagnostic> &diagnostics)
{
    QList<TextRange> ranges;
    ranges.reserve(diagnostics.size());
    m_messages.clear();
    m_messages.reserve(diagnostics.size());
    for (const LspDiagnostic &diagnostic : diagnostics) {
        ranges.append({lsp::offsetOf(document, diagnostic.range.start), lsp::offsetOf(document, diagnostic.range.end)});
        m_messages.append(diagnostic.message);
    }
    m_ranges = std::make_unique<TrackedRanges>(document);
    m_ranges->setRanges(ranges);
}

void DiagnosticMarks::clear()
{
    m_ranges.reset();
    m_messages.clear();
}

QList<TextRange> DiagnosticMarks::ranges() const
{
    return m_ranges ? m_ranges->ranges() : QList<TextRange>();
}

std::optional<QString> DiagnosticMarks::messageAt(int offset) const
{
    const QList<TextRange> marked = ranges();
    for (qsizetype i = 0; i < marked.size(); ++i) {
        // With ranges 3 to 7 and 7 to 9, offset 7 gives the first one's message.
        if (marked.at(i).start <= offset && offset <= marked.at(i).end)
            return m_messages.at(i);
    }
    return std::nullopt;
}
