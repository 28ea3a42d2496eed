/*
 * Fills the dialog with the logo, four centre-column text lines and a close button that accepts
 * it. The lines take their font from the theme, so they are styled once at construction and again
 * on each theme change.
 */
#include "features/commands/about_dialog.h"

#include "core/colors.h"
#include "core/theme.h"
#include "core/logo_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb aboutText = 0xFFB0B0C0;

} // namespace

AboutDialog::AboutDialog(Theme &theme, QWidget *parent)
    : IdeDialog(theme, QStringLiteral("तार्विक IDE"), parent)
{
    content()->addWidget(new LogoView(theme, 72, this), 0, Qt::AlignHCenter);
    content()->addSpacing(theme.px(8));
    for (const QString &line : {QStringLiteral("तार्विक भाषाको लागि डेस्कटप IDE"), QStringLiteral("संस्करण 0.3.0"),
                                QStringLiteral("भाषा संस्करण: 0.3.0"), QStringLiteral("Tarvik Programming Language")}) {
        auto *label = new QLabel(line, this);
        label->setObjectName(QStringLiteral("aboutLine"));
        content()->addWidget(label);
    }
    connect(addTextButton(QStringLiteral("बन्द"), colors::accent), &QPushButton::clicked, this, &QDialog::accept);
    applyTheme();
    connect(&theme, &Theme::changed, this, &AboutDialog::applyTheme);
}

// Finds the lines by the object name given in the constructor; a label without that name keeps its
// default look. The constructor calls this itself because changed() only comes with a later zoom
// change.
void AboutDialog::applyTheme()
{
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("aboutLine"))) {
        label->setFont(theme().uiFont(13));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(aboutText)));
    }
}
