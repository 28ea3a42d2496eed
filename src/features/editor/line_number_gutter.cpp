#include "features/editor/line_number_gutter.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/editor/code_editor.h"

#include <QPainter>
#include <QPaintEvent>

LineNumberGutter::LineNumberGutter(CodeEditor &editor, Theme &theme)
    : QWidget(&editor)
    , m_editor(editor)
    , m_theme(theme)
{
}

void LineNumberGutter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), colors::of(colors::sidePanel));
    painter.setFont(m_theme.codeFont(12));
    painter.setPen(colors::of(colors::dimText));
    const int right = width() - m_theme.px(8);
    const auto rows = m_editor.visibleGutterRows();
    for (const CodeEditor::GutterRow &row : rows) {
        const QRect rect(0, row.top, right, row.height);
        if (rect.intersects(event->rect()))
            painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));
    }
}
