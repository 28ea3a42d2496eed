/*
 * Asks whether to go on despite unsaved changes and turns the dialog's result into a bool for the
 * caller. The file list is put into text once, in the constructor, so a change to the files while
 * the dialog is open does not show.
 */
#include "features/workspace/discard_changes_dialog.h"

#include "core/colors.h"
#include "core/modal_dialog.h"
#include "core/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb cancelGrey = 0xFF9E9E9E;

// Ten files give eight bulleted lines and a last one counting 10 - 8 = 2 more; exactly eight give
// no count line, and none give an empty string.
QString fileList(const QStringList &files)
{
    QStringList lines;
    for (const QString &file : files.mid(0, DiscardChangesDialog::namedFiles))
        lines.append(QStringLiteral("• ") + file);
    if (files.size() > DiscardChangesDialog::namedFiles)
        lines.append(QStringLiteral("र अरू %1 फाइल").arg(files.size() - DiscardChangesDialog::namedFiles));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DiscardChangesDialog::DiscardChangesDialog(Theme &theme, const QStringList &files, QWidget *parent)
    : IdeDialog(theme, QStringLiteral("बचत नगरिएका परिवर्तनहरू"), parent)
{
    auto *message = new QLabel(
        QStringLiteral("खुला फाइलहरूमा बचत नगरिएका परिवर्तनहरू छन्। यी परिवर्तनहरू बाँकी नै छोडेर अगाडि बढ्ने हो?"), this);
    message->setWordWrap(true);
    message->setFont(theme.uiFont(14));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    message->setMinimumWidth(theme.px(360));
    content()->addWidget(message);
    auto *list = new QLabel(fileList(files), this);
    list->setObjectName(QStringLiteral("discardFileList"));
    // Keeps QLabel from reading a file name that contains markup characters as rich text.
    list->setTextFormat(Qt::PlainText);
    list->setFont(theme.uiFont(13));
    list->setStyleSheet(QStringLiteral("color: white;"));
    // Hidden when empty, so the layout leaves no gap for it.
    list->setVisible(!files.isEmpty());
    content()->addWidget(list);
    connect(addTextButton(QStringLiteral("रद्द"), cancelGrey), &QPushButton::clicked, this, &QDialog::reject);
    connect(addTextButton(QStringLiteral("अगाडि बढ्नुहोस्"), colors::accent), &QPushButton::clicked, this,
            &QDialog::accept);
}

void showDiscardChangesDialog(QWidget *context, Theme &theme, const QStringList &files,
                              std::function<void(bool)> done)
{
    // The context must not be null, as its window becomes the dialog's parent.
    auto *dialog = new DiscardChangesDialog(theme, files, context->window());
    openModalDialog(dialog, [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
}
