/*
 * Shows one run's output and error text in a single read-only text view, with a busy indicator
 * above it and a hint when idle and empty. setState stores the texts and picks which children are
 * visible; fillText rebuilds the document from the stored copies. A theme change goes through the
 * same rebuild, because the error's fonts and colour are written into the document.
 */
#include "features/editor/console_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/editor/busy_indicator.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The 8 px gap above the error text, as an empty line whose font is just that tall.
QTextCharFormat gapFormat(const Theme &theme)
{
    QFont font = theme.codeFont(13);
    // Line height per font pixel turns a wanted height into a font size: at a ratio of 1.25, a gap
    // of 8 gives 6.4, rounded to 6. The font must be sized in pixels, since pixelSize() is -1
    // otherwise.
    const qreal heightPerPixel = QFontMetricsF(font).height() / font.pixelSize();
    font.setPixelSize(std::max(1, qRound(theme.pxF(8) / heightPerPixel)));
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

} // namespace

ConsoleView::ConsoleView(Theme &theme, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_busy(new BusyIndicator(theme, this))
    , m_text(new QPlainTextEdit(this))
    , m_placeholder(new QLabel(placeholder, this))
{
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setUndoRedoEnabled(false);
    m_placeholder->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_busy);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_placeholder);
    // Takes the spare height while the text view is hidden, so the indicator or hint stays at the
    // top.
    layout->addStretch();
    connect(&m_theme, &Theme::changed, this, &ConsoleView::applyTheme);
    applyTheme();
    setState({}, {}, false);
}

void ConsoleView::applyTheme()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    const int padding = m_theme.px(12);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(m_theme.px(8));
    setStyleSheet(QStringLiteral("ConsoleView { background: %1; }").arg(colors::css(colors::bottomPanel)));
    m_text->setFont(m_theme.codeFont(13));
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; border: none; }")
                              .arg(colors::css(colors::text)));
    m_text->document()->setDocumentMargin(0);
    m_placeholder->setFont(m_theme.uiFont(13));
    m_placeholder->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    fillText();
}

void ConsoleView::setState(const QString &output, const QString &error, bool busy)
{
    const bool textChanged = output != m_output || error != m_error;
    m_output = output;
    m_error = error;
    m_isBusy = busy;
    // Refilling drops the selection and scroll position, so a change of busy alone leaves the text
    // as it is.
    if (textChanged)
        fillText();
    m_busy->setVisible(busy);
    m_text->setVisible(!output.isEmpty() || !error.isEmpty());
    m_placeholder->setVisible(!busy && output.isEmpty() && error.isEmpty());
}

void ConsoleView::fillText()
{
    // The output goes in as plain text (fast for huge outputs) in the view's own colour.
    m_text->setPlainText(m_output);
    if (m_error.isEmpty())
        return;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat gap = gapFormat(m_theme);
    if (m_output.isEmpty()) {
        // An empty document already has one block, which becomes the gap; inserting another would
        // add a full-height line above it.
        cursor.setCharFormat(gap);
        cursor.setBlockCharFormat(gap);
    } else {
        cursor.insertBlock(QTextBlockFormat(), gap);
    }
    QTextCharFormat red;
    red.setForeground(colors::of(colors::errorBright));
    red.setFont(m_theme.codeFont(13));
    cursor.insertBlock(QTextBlockFormat(), red);
    cursor.insertText(m_error, red);
    // With no output, the view's own cursor sat where the error went in and moved along with it.
    m_text->moveCursor(QTextCursor::Start);
}
