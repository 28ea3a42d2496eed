#include "core/icons.h"
#include "core/theme.h"
#include "core/zoom_controller.h"

#include <QImage>
#include <QtTest>

// The glyph icons of buttons and menu items.
class TstIcons : public QObject
{
    Q_OBJECT

private slots:
    void disabledIconIsFaded();
};

namespace {

int strongestAlpha(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    return strongest;
}

} // namespace

// An unusable step button must not look usable: its glyph is drawn faded,
// but still drawn.
void TstIcons::disabledIconIsFaded()
{
    ZoomController zoom;
    const Theme theme(zoom);
    const QIcon icon = icons::icon(theme, icons::add, Qt::white, 20);
    const int normal = strongestAlpha(icon.pixmap(QSize(20, 20), QIcon::Normal));
    const int disabled = strongestAlpha(icon.pixmap(QSize(20, 20), QIcon::Disabled));
    QVERIFY2(normal > 200, qPrintable(QString::number(normal)));
    QVERIFY2(disabled > 0 && disabled < normal / 2, qPrintable(QStringLiteral("%1 of %2").arg(disabled).arg(normal)));
}

QTEST_MAIN(TstIcons)
#include "tst_icons.moc"
