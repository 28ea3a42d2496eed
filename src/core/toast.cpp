#include "core/toast.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"
#include "core/zoom_controller.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

QPointer<detail::AppToast> activeToast;

constexpr double maxWidth = 360;
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 10;
constexpr double gap = 6;
constexpr double closeSize = 16;

} // namespace

void showFloatingSnackBar(QWidget *context, const QString &message, bool isError)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return;
    if (activeToast)
        delete activeToast.data();
    activeToast = new detail::AppToast(window, message, isError);
    activeToast->show();
    activeToast->raise();
}

namespace detail {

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
    , m_card(new QWidget(this))
    , m_label(new QLabel(m_card))
    , m_close(new QToolButton(m_card))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_animation(new QVariantAnimation(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("floatingToast"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_card->setObjectName(QStringLiteral("toastCard"));
    m_label->setObjectName(QStringLiteral("toastMessage"));
    m_close->setObjectName(QStringLiteral("toastClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &AppToast::dismiss);

    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor(0, 0, 0, 102));
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(12);
    m_card->setGraphicsEffect(shadow);
    setGraphicsEffect(m_opacity);

    layoutContent();
    window->installEventFilter(this);

    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { placeAt(value.toDouble()); });
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(showMs);
    placeAt(0.0);
    m_animation->start();

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AppToast::dismiss);
    m_timer->start(lifetimeMs);
}

QColor AppToast::background() const
{
    return colors::of(m_isError ? colors::error : colors::accent);
}

QString AppToast::shownText() const
{
    return m_label->text();
}

void AppToast::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_timer->stop();
    m_animation->stop();
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->setDuration(hideMs);
    connect(m_animation, &QVariantAnimation::finished, this, &AppToast::onHidden);
    m_animation->start();
}

void AppToast::onHidden()
{
    if (activeToast == this)
        activeToast = nullptr;
    deleteLater();
}

bool AppToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        placeAt(m_animation->currentValue().toDouble());
    return QWidget::eventFilter(watched, event);
}

void AppToast::layoutContent()
{
    const auto px = [this](double logical) { return m_theme ? m_theme->px(logical) : qRound(logical); };
    const QFont font = m_theme ? m_theme->uiFont(13) : QFont(Theme::uiFamily);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_card->setStyleSheet(QStringLiteral("#toastCard { background: %1; border-radius: %2px; }")
                              .arg(colors::css(background()))
                              .arg(px(8)));
    m_close->setIconSize(QSize(px(closeSize), px(closeSize)));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    if (m_theme)
        m_close->setIcon(icons::icon(*m_theme, icons::close, Qt::white, closeSize));

    auto *layout = new QHBoxLayout(m_card);
    layout->setContentsMargins(px(horizontalPadding), px(verticalPadding), px(horizontalPadding), px(verticalPadding));
    layout->setSpacing(px(gap));
    layout->addWidget(m_label);
    layout->addWidget(m_close);

    const int fixedWidth = 2 * px(horizontalPadding) + px(gap) + px(closeSize);
    const int textRoom = px(maxWidth) - fixedWidth;
    const QFontMetrics metrics(font);
    m_label->setText(metrics.elidedText(m_message, Qt::ElideRight, textRoom));
    m_card->adjustSize();
    m_card->setFixedSize(std::min(m_card->sizeHint().width(), px(maxWidth)), m_card->sizeHint().height());
    // Room around the card for its shadow.
    const int margin = px(12);
    m_card->move(margin, margin);
    setFixedSize(m_card->width() + 2 * margin, m_card->height() + 2 * margin);
}

void AppToast::placeAt(double progress)
{
    const auto px = [this](double logical) { return m_theme ? m_theme->px(logical) : qRound(logical); };
    const int margin = px(12);
    const int right = m_window->width() - px(16);
    const int bottom = m_window->height() - px(20);
    const int x = std::max(px(16), right - m_card->width());
    const int y = std::max(px(16), bottom - m_card->height());
    const double slide = 1.0 - progress;
    move(x - margin + qRound(0.06 * m_card->width() * slide), y - margin + qRound(0.12 * m_card->height() * slide));
    m_opacity->setOpacity(progress);
}

} // namespace detail
