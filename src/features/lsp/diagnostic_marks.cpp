#include "features/lsp/diagnostic_marks.h"

#include <QTextDocument>

void DiagnosticMarks::set(QTextDocument &document, const QList<LspDiagnostic> &diagnostics)
{
    m_marks.clear();
    m_marks.reserve(diagnostics.size());
    for (const LspDiagnostic &diagnostic : diagnostics) {
        QTextCursor range(&document);
        range.setPosition(lsp::offsetOf(document, diagnostic.range.start));
        range.setPosition(lsp::offsetOf(document, diagnostic.range.end), QTextCursor::KeepAnchor);
        m_marks.append({range, diagnostic.message});
    }
}

QList<QTextCursor> DiagnosticMarks::ranges() const
{
    QList<QTextCursor> ranges;
    ranges.reserve(m_marks.size());
    for (const Mark &mark : m_marks)
        ranges.append(mark.range);
    return ranges;
}

std::optional<QString> DiagnosticMarks::messageAt(int offset) const
{
    for (const Mark &mark : m_marks) {
        if (mark.range.selectionStart() <= offset && offset <= mark.range.selectionEnd())
            return mark.message;
    }
    return std::nullopt;
}
