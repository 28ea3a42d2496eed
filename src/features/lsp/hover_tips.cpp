/*
 * Watches the viewport of one editor and answers its tooltip events in two steps: the stored
 * problem is shown at once, then a hover request is sent and its answer replaces the tip with both
 * texts. At most one request is remembered; a new tooltip event, leaving, a click or another
 * editor cancels it.
 */
#include "features/lsp/hover_tips.h"

#include "features/lsp/language_service.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

HoverTips::HoverTips(LanguageService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void HoverTips::attach(QPlainTextEdit *editor, const QString &path)
{
    if (editor == m_editor && path == m_path)
        return;
    forgetRequest();
    // The filter must come off the old viewport, or its events would still reach this object; the
    // pointer is null if that editor was destroyed.
    if (m_editor)
        m_editor->viewport()->removeEventFilter(this);
    m_editor = editor;
    m_path = path;
    if (editor)
        editor->viewport()->installEventFilter(this);
}

QString HoverTips::tipText(const QString &problem, const QString &hover)
{
    // With one part empty the sum is simply the other part, so the blank line appears only between
    // two texts.
    if (problem.isEmpty() || hover.isEmpty())
        return problem + hover;
    return problem + QStringLiteral("\n\n") + hover;
}

bool HoverTips::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && watched == m_editor->viewport()) {
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            explain(help->pos(), help->globalPos());
            // Consumed, so the editor does not handle the tooltip event as well.
            return true;
        }
        if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::KeyPress)
            forgetRequest();
    }
    return QObject::eventFilter(watched, event);
}

// Only a pointer over the characters of a line asks: past a line's end or
// below the text there is nothing to explain.
void HoverTips::explain(const QPoint &viewportPos, const QPoint &globalPos)
{
    forgetRequest();
    const QTextCursor cursor = m_editor->cursorForPosition(viewportPos);
    const QRect caret = m_editor->cursorRect(cursor);
    QTextCursor lineEnd(cursor.block());
    lineEnd.movePosition(QTextCursor::EndOfBlock);
    const int endX = m_editor->cursorRect(lineEnd).right();
    // cursorForPosition gives the nearest position even for a point far from text, so the point is
    // compared with the caret's line and the block's end.
    if (viewportPos.y() < caret.top() || viewportPos.y() > caret.bottom() || viewportPos.x() > endX) {
        QToolTip::hideText();
        return;
    }
    const int offset = cursor.position();
    const DiagnosticMarks *marks = m_service.marksOf(m_path);
    const QString problem = marks ? marks->messageAt(offset).value_or(QString()) : QString();
    if (!problem.isEmpty())
        QToolTip::showText(globalPos, problem, m_editor->viewport());
    else
        QToolTip::hideText();
    m_request = m_service.requestHover(m_path, offset, this, [this, problem, globalPos](const QString &hover) {
        // The request is answered, so a later forgetRequest has nothing to cancel.
        m_request = 0;
        const QString text = tipText(problem, hover);
        if (!text.isEmpty() && m_editor)
            QToolTip::showText(globalPos, text, m_editor->viewport());
    });
}

void HoverTips::forgetRequest()
{
    if (m_request)
        m_service.cancel(std::exchange(m_request, 0));
}
