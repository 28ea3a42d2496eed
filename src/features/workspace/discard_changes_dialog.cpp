#include "features/workspace/discard_changes_dialog.h"

#include "core/colors.h"
#include "core/modal_dialog.h"
#include "core/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb cancelGrey = 0xFF9E9E9E;

} // namespace

DiscardChangesDialog::DiscardChangesDialog(Theme &theme, QWidget *parent)
    : IdeDialog(theme, QStringLiteral("बचत नगरिएका परिवर्तनहरू"), parent)
{
    auto *message = new QLabel(
        QStringLiteral("खुला फाइलहरूमा बचत नगरिएका परिवर्तनहरू छन्। यी परिवर्तनहरू बाँकी नै छोडेर अगाडि बढ्ने हो?"), this);
    message->setWordWrap(true);
    message->setFont(theme.uiFont(14));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    message->setMinimumWidth(theme.px(360));
    content()->addWidget(message);
    connect(addTextButton(QStringLiteral("रद्द"), cancelGrey), &QPushButton::clicked, this, &QDialog::reject);
    connect(addTextButton(QStringLiteral("अगाडि बढ्नुहोस्"), colors::accent), &QPushButton::clicked, this,
            &QDialog::accept);
}

void showDiscardChangesDialog(QWidget *context, Theme &theme, std::function<void(bool)> done)
{
    auto *dialog = new DiscardChangesDialog(theme, context->window());
    openModalDialog(dialog, [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
}
