/*
 * Paints a strip of line numbers and debugger marks from the rows the editor reports as visible,
 * and turns a left click on a row into a breakpoint toggle. It keeps no marks or scroll position
 * of its own: painting and hit testing both ask the editor for its rows afresh, so they work from
 * the same geometry.
 */
#include "features/editor/line_number_gutter.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/editor/code_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace {

constexpr QRgb breakpointRed = 0xFFE53935;
constexpr QRgb executionArrow = 0xFFFFD54F;

} // namespace

LineNumberGutter::LineNumberGutter(CodeEditor &editor, Theme &theme)
    : QWidget(&editor)
    , m_editor(editor)
    , m_theme(theme)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("ब्रेकपोइन्ट राख्न वा हटाउन क्लिक गर्नुहोस् (F9)"));
}

void LineNumberGutter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), colors::of(colors::sidePanel));
    painter.setFont(m_theme.codeFont(12));
    const int right = width() - m_theme.px(8);
    const auto rows = m_editor.visibleGutterRows();
    for (const CodeEditor::GutterRow &row : rows) {
        const QRect rect(0, row.top, right, row.height);
        if (!rect.intersects(event->rect()))
            continue;
        paintMarks(painter, row);
        painter.setPen(colors::of(row.execution ? colors::text : colors::dimText));
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));
    }
}

// The breakpoint's dot (hollow when the debugger could not place it) and the
// arrow of the stopped line over it, in the gutter's left edge.
void LineNumberGutter::paintMarks(QPainter &painter, const CodeEditor::GutterRow &row) const
{
    if (!row.breakpoint && !row.execution)
        return;
    // Saved because paintEvent goes on drawing numbers with this painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = m_theme.pxF(10);
    // Centred in the row: at a size of 10, a row that starts at 40 and is 20 high puts the mark's
    // top at 45.
    const QRectF mark(m_theme.pxF(4), row.top + (row.height - size) / 2, size, size);
    if (row.breakpoint) {
        if (row.unverified) {
            painter.setPen(QPen(colors::of(breakpointRed), m_theme.pxF(1.5)));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on the ellipse's edge, so the ellipse is pulled in to keep the
            // ring close to the filled dot's size.
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors::of(breakpointRed));
            painter.drawEllipse(mark);
        }
    }
    if (row.execution) {
        QPainterPath arrow;
        const qreal middle = mark.center().y();
        arrow.moveTo(mark.left() - m_theme.pxF(1), mark.top() + m_theme.pxF(1));
        arrow.lineTo(mark.right() + m_theme.pxF(3), middle);
        arrow.lineTo(mark.left() - m_theme.pxF(1), mark.bottom() - m_theme.pxF(1));
        arrow.closeSubpath();
        // The outline in the background colour parts the arrow from a dot under it.
        painter.setPen(QPen(colors::of(colors::background), m_theme.pxF(1)));
        painter.setBrush(colors::of(executionArrow));
        painter.drawPath(arrow);
    }
    painter.restore();
}

void LineNumberGutter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int y = event->position().toPoint().y();
    for (const CodeEditor::GutterRow &row : m_editor.visibleGutterRows()) {
        // Half-open, so a click where one row ends and the next begins belongs to the lower one.
        if (y >= row.top && y < row.top + row.height) {
            m_editor.toggleBreakpoint(row.number - 1);
            break;
        }
    }
    // Accepted even below the last row, where nothing is toggled.
    event->accept();
}
