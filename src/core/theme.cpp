/*
 * Scales logical sizes by the zoom controller's factor and builds fonts from the results. On a
 * zoom change, a theme that owns the application look refreshes it before emitting changed(), so
 * listeners measure against the new style. The controller is held by reference and must outlive
 * the theme.
 */
#include "core/theme.h"

#include "core/app_theme.h"
#include "core/zoom_controller.h"

#include <QApplication>
#include <QWidget>

Theme::Theme(ZoomController &zoom, bool applyToApplication, QObject *parent)
    : QObject(parent)
    , m_zoom(zoom)
    , m_appliesToApplication(applyToApplication)
{
    connect(&m_zoom, &ZoomController::changed, this, [this] {
        if (m_appliesToApplication)
            this->applyToApplication();
        emit changed();
    });
    if (m_appliesToApplication)
        this->applyToApplication();
}

double Theme::factor() const
{
    return m_zoom.value();
}

int Theme::px(double logical) const
{
    // At zoom 1.1, 13 logical pixels give 14.3, which rounds to 14.
    return qRound(logical * factor());
}

double Theme::pxF(double logical) const
{
    return logical * factor();
}

static QFont fontOf(const QStringList &families, int pixelSize, int weight)
{
    QFont font;
    font.setFamilies(families);
    // QFont refuses a pixel size of zero or less, so tiny sizes end at 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont Theme::uiFont(double logicalPixelSize, int weight) const
{
    return fontOf({uiFamily}, px(logicalPixelSize), weight);
}

QFont Theme::codeFont(double logicalPixelSize) const
{
    return fontOf({codeFamily, uiFamily}, px(logicalPixelSize), QFont::Normal);
}

QFont Theme::iconFont(double logicalPixelSize) const
{
    return fontOf({iconFamily}, px(logicalPixelSize), QFont::Normal);
}

// Climbs from the widget through its parents and stops at the nearest one with a Theme as a direct
// child, so a theme is found only if a widget is its QObject parent.
Theme *Theme::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *theme = w->findChild<Theme *>(QString(), Qt::FindDirectChildrenOnly))
            return theme;
    }
    return nullptr;
}

void Theme::applyToApplication()
{
    qApp->setPalette(AppTheme::darkPalette());
    qApp->setFont(uiFont(14));
    qApp->setStyleSheet(AppTheme::styleSheet(*this));
}
