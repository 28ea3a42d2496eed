/*
 * Shows a message as a child widget laid over the bottom-right corner of a window. The constructor
 * measures the text, renders the shadow once and starts the show animation and the lifetime timer.
 * One progress value from 0 to 1 drives both position and opacity, and hiding plays it backwards
 * before the toast deletes itself. A file-wide pointer holds the current toast, so a new message
 * replaces the old one.
 */
#include "core/toast.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <vector>

namespace {

// A QPointer turns null by itself when the window is destroyed and takes its child toast along.
QPointer<detail::AppToast> activeToast;

constexpr double maxWidth = 360;
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 10;
constexpr double gap = 6;
constexpr double closeSize = 16;
constexpr double radius = 8;
constexpr double shadowOffset = 4;
constexpr double shadowBlur = 12;
constexpr int shadowAlpha = 102; // black at 40 %

// One pass of a box blur over rows of an alpha channel.
void boxBlurRows(std::vector<int> &alpha, int width, int height, int reach)
{
    // Sums read from a copy of the row, because line is overwritten on the way and would feed
    // blurred values back in.
    std::vector<int> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        int *line = alpha.data() + static_cast<ptrdiff_t>(y) * width;
        std::copy(line, line + width, row.begin());
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            // Beyond either end the outermost pixel is repeated, so the divisor stays 2 * reach +
            // 1 everywhere: 9 for a reach of 4.
            for (int k = -reach; k <= reach; ++k)
                sum += row[static_cast<size_t>(std::clamp(x + k, 0, width - 1))];
            line[x] = sum / (2 * reach + 1);
        }
    }
}

// Swaps rows and columns, so that the row blur can serve for columns too. The result is height
// wide and width tall, which is why callers swap the two sizes afterwards.
std::vector<int> transposed(const std::vector<int> &alpha, int width, int height)
{
    std::vector<int> out(alpha.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(x) * height + y] = alpha[static_cast<size_t>(y) * width + x];
    return out;
}

// A soft black shadow of a rounded card: the card's shape blurred by three
// box passes each way, which comes close to a Gaussian blur.
QPixmap shadowOf(QSize area, QRect card, double cornerRadius, int blur)
{
    QImage shape(area, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read and rewritten.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(card), cornerRadius, cornerRadius);
        painter.fillPath(path, QColor(0, 0, 0, shadowAlpha));
    }
    const int width = area.width();
    const int height = area.height();
    std::vector<int> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] = qAlpha(line[x]);
    }
    // Three passes spread the shape by three times the reach: a blur of 12 gives a reach of 4 and
    // a spread of 12 pixels.
    const int reach = std::max(1, blur / 3);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(alpha, width, height, reach);
    alpha = transposed(alpha, width, height);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(alpha, height, width, reach);
    alpha = transposed(alpha, height, width);
    for (int y = 0; y < height; ++y) {
        // The pixels are premultiplied, and black has zero colour at any alpha, so writing the
        // blurred alpha alone keeps them valid.
        auto *line = reinterpret_cast<QRgb *>(shape.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[static_cast<size_t>(y) * width + x]);
    }
    return QPixmap::fromImage(shape);
}

} // namespace

void showFloatingSnackBar(QWidget *context, const QString &message, bool isError)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return;
    // The previous toast goes at once, without its hide animation, so two never overlap.
    if (activeToast)
        delete activeToast.data();
    activeToast = new detail::AppToast(window, message, isError);
    activeToast->show();
    activeToast->raise();
}

namespace detail {

ToastCloseButton::ToastCloseButton(AppToast &toast)
    : QAbstractButton(&toast)
    , m_toast(toast)
{
    setObjectName(QStringLiteral("toastClose"));
    setCursor(Qt::PointingHandCursor);
    // Clicking the cross leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void ToastCloseButton::paintEvent(QPaintEvent *)
{
    const Theme *theme = Theme::of(this);
    QPainter painter(this);
    // The button is a widget of its own and does not inherit the opacity of its parent's painter,
    // so it asks the toast for it.
    painter.setOpacity(m_toast.opacity());
    painter.setPen(Qt::white);
    painter.setFont(theme ? theme->iconFont(closeSize) : QFont(Theme::iconFamily));
    painter.drawText(rect(), Qt::AlignCenter, icons::glyph(icons::close));
}

AppToast *AppToast::active()
{
    return activeToast.data();
}

AppToast::AppToast(QWidget *window, const QString &message, bool isError)
    : QWidget(window)
    , m_window(window)
    , m_message(message)
    , m_isError(isError)
    , m_theme(Theme::of(window))
    , m_close(new ToastCloseButton(*this))
    , m_animation(new QVariantAnimation(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("floatingToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_close, &QAbstractButton::clicked, this, &AppToast::dismiss);

    // Has to come before the first placeAt(), which positions the toast by the card measured here.
    layoutContent();
    window->installEventFilter(this);

    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { placeAt(value.toDouble()); });
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(showMs);
    // Sets the starting offset and zero opacity before the toast is first shown.
    placeAt(0.0);
    m_animation->start();

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AppToast::dismiss);
    // The lifetime includes the 180 ms of sliding in, so the toast stands still for about 1820 ms.
    m_timer->start(lifetimeMs);
}

QColor AppToast::background() const
{
    return colors::of(m_isError ? colors::error : colors::accent);
}

void AppToast::dismiss()
{
    // The cross and the timer can both ask for dismissal; a second request must not restart the
    // hiding.
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_timer->stop();
    m_animation->stop();
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->setDuration(hideMs);
    // Connected only now, since the end of the show animation would otherwise delete the toast.
    connect(m_animation, &QVariantAnimation::finished, this, &AppToast::onHidden);
    m_animation->start();
}

void AppToast::onHidden()
{
    // The object lives on until the event loop runs the deferred delete, so active() has to forget
    // it here. Deleting directly would destroy the animation while it is still emitting finished.
    if (activeToast == this)
        activeToast = nullptr;
    deleteLater();
}

bool AppToast::eventFilter(QObject *watched, QEvent *event)
{
    // The window already has its new size here. Reusing the current progress keeps a running slide
    // going and a resting toast in its corner.
    if (watched == m_window && event->type() == QEvent::Resize)
        placeAt(m_animation->currentValue().toDouble());
    return QWidget::eventFilter(watched, event);
}

int AppToast::px(double logical) const
{
    return m_theme ? m_theme->px(logical) : qRound(logical);
}

void AppToast::layoutContent()
{
    m_font = m_theme ? m_theme->uiFont(13) : QFont(Theme::uiFamily);
    const QFontMetrics metrics(m_font);
    // All but the text: at zoom 1 that is 28 + 6 + 16 = 50 pixels, which leaves 310 of the 360 for
    // the text before it is elided.
    const int fixedWidth = 2 * px(horizontalPadding) + px(gap) + px(closeSize);
    m_shownText = metrics.elidedText(m_message, Qt::ElideRight, px(maxWidth) - fixedWidth);
    const int textWidth = metrics.horizontalAdvance(m_shownText);
    const int contentHeight = std::max(metrics.height(), px(closeSize));
    // Room around the card for its shadow, which falls below it.
    const int margin = px(shadowBlur) + px(shadowOffset);
    m_card = QRect(margin, margin, std::min(px(maxWidth), fixedWidth + textWidth),
                   contentHeight + 2 * px(verticalPadding));
    m_textArea = QRect(m_card.left() + px(horizontalPadding), m_card.top() + px(verticalPadding), textWidth,
                       contentHeight);
    // QRect::right() is the last pixel inside the rectangle, so the 1 steps just past the text
    // before the gap is added.
    m_close->setGeometry(m_textArea.right() + 1 + px(gap), m_card.top() + (m_card.height() - px(closeSize)) / 2,
                         px(closeSize), px(closeSize));
    setFixedSize(m_card.width() + 2 * margin, m_card.height() + 2 * margin);
    // The shadow sits 4 pixels lower than the card. With the margin of 16 at zoom 1 this leaves 12
    // below it, just the spread of the blur.
    m_shadow = shadowOf(size(), m_card.translated(0, px(shadowOffset)), px(radius), px(shadowBlur));
}

void AppToast::placeAt(double progress)
{
    const int right = m_window->width() - px(16);
    const int bottom = m_window->height() - px(20);
    // In a window too narrow for the card the left margin wins and the card runs over the right
    // edge.
    const int x = std::max(px(16), right - m_card.width());
    const int y = std::max(px(16), bottom - m_card.height());
    const double slide = 1.0 - progress;
    // move() places the whole toast, so the card's own inset is taken off. A 300 pixel wide card
    // starts 18 pixels to the right of its final place and slides back as progress nears 1.
    move(x - m_card.left() + qRound(0.06 * m_card.width() * slide),
         y - m_card.top() + qRound(0.12 * m_card.height() * slide));
    m_opacity = progress;
    update();
    m_close->update();
}

void AppToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // The shadow goes first, as the card has to cover its middle.
    painter.drawPixmap(0, 0, m_shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(m_card), px(radius), px(radius));
    painter.fillPath(card, background());
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    painter.drawText(m_textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shownText);
}

} // namespace detail
