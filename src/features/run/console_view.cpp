#include "features/run/console_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "core/busy_indicator.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One batch is about as much as the view takes in within a few milliseconds.
constexpr qsizetype batchLines = 2000;
constexpr qsizetype batchCharacters = 1 << 17;

// The 8 px gap above the error text, as an empty line whose font is just that tall.
QTextCharFormat gapFormat(const Theme &theme)
{
    QFont font = theme.codeFont(13);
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
    , m_fillTimer(new QTimer(this))
{
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(0);
    connect(m_fillTimer, &QTimer::timeout, this, &ConsoleView::appendNextBatch);
    setAttribute(Qt::WA_StyledBackground);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setUndoRedoEnabled(false);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_text->viewport()->installEventFilter(this);
    m_text->viewport()->setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_busy);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_placeholder);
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
    if (textChanged)
        fillText();
    m_busy->setVisible(busy);
    m_text->setVisible(!output.isEmpty() || !error.isEmpty());
    m_placeholder->setVisible(!busy && output.isEmpty() && error.isEmpty());
}

bool ConsoleView::isFilling() const
{
    return m_fillTimer->isActive();
}

void ConsoleView::fillText()
{
    m_fillTimer->stop();
    m_text->clear();
    m_filled = 0;
    if (m_output.isEmpty())
        appendError();
    else
        appendNextBatch();
    // Text inserted at the caret pushed it along; the view starts at the top.
    m_text->moveCursor(QTextCursor::Start);
}

void ConsoleView::appendNextBatch()
{
    qsizetype end = m_filled;
    const qsizetype limit = std::min(m_output.size(), m_filled + batchCharacters);
    for (qsizetype lines = 0; lines < batchLines && end < limit; ++lines) {
        const qsizetype lineFeed = m_output.indexOf(QLatin1Char('\n'), end);
        end = lineFeed < 0 || lineFeed >= limit ? limit : lineFeed + 1;
    }
    // The output goes in as plain text in the view's own colour.
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    const QTextBlock first = cursor.block();
    cursor.insertText(QStringView(m_output).sliced(m_filled, end - m_filled).toString());
    markLinks(first);
    m_filled = end;
    if (m_filled < m_output.size())
        m_fillTimer->start();
    else
        appendError();
}

void ConsoleView::appendError()
{
    if (m_error.isEmpty())
        return;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat gap = gapFormat(m_theme);
    if (m_output.isEmpty()) {
        cursor.setCharFormat(gap);
        cursor.setBlockCharFormat(gap);
    } else {
        cursor.insertBlock(QTextBlockFormat(), gap);
    }
    QTextCharFormat red;
    red.setForeground(colors::of(colors::errorBright));
    red.setFont(m_theme.codeFont(13));
    cursor.insertBlock(QTextBlockFormat(), red);
    const QTextBlock first = cursor.block();
    cursor.insertText(m_error, red);
    markLinks(first);
}

QStringList ConsoleView::linkFolders() const
{
    return m_linkFolders ? m_linkFolders() : QStringList();
}

void ConsoleView::markLinks(const QTextBlock &from)
{
    const QStringList folders = linkFolders();
    QTextCharFormat link;
    link.setForeground(colors::of(colors::accentLight));
    link.setFontUnderline(true);
    for (QTextBlock block = from; block.isValid(); block = block.next()) {
        for (const LocationLink &found : location_links::find(block.text(), folders)) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + int(found.start));
            cursor.setPosition(block.position() + int(found.start + found.length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(link);
        }
    }
}

std::optional<LocationLink> ConsoleView::linkAt(const QPoint &viewportPosition) const
{
    const QTextCursor cursor = m_text->cursorForPosition(viewportPosition);
    // The caret position nearest to the click lies after the clicked character
    // when the click was on its right half.
    int position = cursor.positionInBlock();
    if (viewportPosition.x() < m_text->cursorRect(cursor).x())
        --position;
    const QList<LocationLink> links = location_links::find(cursor.block().text(), linkFolders());
    if (const LocationLink *link = location_links::at(links, position))
        return *link;
    return std::nullopt;
}

bool ConsoleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_text->viewport()->setCursor(linkAt(mouse->position().toPoint()) ? Qt::PointingHandCursor
                                                                           : Qt::IBeamCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag that selected text is no click on a link.
        if (mouse->button() == Qt::LeftButton && !m_text->textCursor().hasSelection()) {
            if (const std::optional<LocationLink> link = linkAt(mouse->position().toPoint()))
                emit locationActivated(link->path, link->line, link->column);
        }
    }
    return QWidget::eventFilter(watched, event);
}
