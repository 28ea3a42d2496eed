/*
 * Draws a three-quarter arc whose start angle comes from a looping animation, started when the
 * widget is shown and stopped when it is hidden. A change of the animation's value requests a
 * repaint, and paintEvent reads the angle back from the animation, so no copy of it is kept.
 */
#include "core/busy_indicator.h"

#include "core/colors.h"
#include "core/theme.h"

#include <QPainter>
#include <QVariantAnimation>

BusyIndicator::BusyIndicator(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_rotation(new QVariantAnimation(this))
{
    m_rotation->setStartValue(0);
    m_rotation->setEndValue(360);
    m_rotation->setDuration(900);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_theme, &Theme::changed, this, &BusyIndicator::applyTheme);
    applyTheme();
}

void BusyIndicator::applyTheme()
{
    setFixedSize(m_theme.px(14), m_theme.px(14));
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_theme.pxF(2);
    painter.setPen(QPen(colors::of(colors::accent), stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // drawArc takes sixteenths of a degree, counter-clockwise when positive: at value 90 the arc
    // starts at -1440, and the minus sign makes it turn clockwise.
    painter.drawArc(box, -m_rotation->currentValue().toInt() * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_rotation->start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_rotation->stop();
}
