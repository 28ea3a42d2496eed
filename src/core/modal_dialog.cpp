/*
 * Opens a dialog without blocking the caller and reports the result through a callback once the
 * focus has been given back.
 */
#include "core/modal_dialog.h"

#include "core/focus_return.h"

#include <QDialog>

void openModalDialog(QDialog *dialog, std::function<void(int result)> finished)
{
    // Made before open() moves the focus into the dialog.
    const FocusReturn focus(dialog->parentWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [focus, finished = std::move(finished)](int result) {
        focus.giveBack();
        if (finished)
            finished(result);
    });
    dialog->open();
}
