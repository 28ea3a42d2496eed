#include "app/application.h"
#include "core/colors.h"

#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

class TstApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuBarOverflowShowsTheIconFontsChevron();
};

void TstApplication::initTestCase()
{
    application::prepare();
}

namespace {

// Opaque pixels of the icon, drawn at size × size, near the given colour.
int pixelsNear(const QIcon &icon, int size, QRgb colour)
{
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - qRed(colour)) < 12
                && std::abs(pixel.blue() - qBlue(colour)) < 12)
                ++count;
        }
    }
    return count;
}

} // namespace

// The button that lists the menus a narrow bar cannot show draws the chevron
// of our icon font in the icon grey, as large as it is asked for.
void TstApplication::menuBarOverflowShowsTheIconFontsChevron()
{
    QMenuBar bar;
    auto *overflow = bar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow);
    const QIcon icon = overflow->icon();
    const int atSixteen = pixelsNear(icon, 16, colors::iconGrey);
    QVERIFY2(atSixteen > 4, qPrintable(QString::number(atSixteen)));
    QVERIFY(pixelsNear(icon, 32, colors::iconGrey) > 2 * atSixteen);
}

QTEST_MAIN(TstApplication)
#include "tst_application.moc"
