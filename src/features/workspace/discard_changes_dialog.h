#pragma once

#include "core/ide_dialog.h"

#include <functional>

// Asks whether unsaved changes in the open files may be left behind.
// Accepted through "अगाडि बढ्नुहोस्"; "रद्द", Escape and closing reject it.
class DiscardChangesDialog : public IdeDialog
{
    Q_OBJECT

public:
    explicit DiscardChangesDialog(Theme &theme, QWidget *parent = nullptr);
};

// Opens the dialog over the window that hosts context and calls done(true)
// only when the user chose to go on.
void showDiscardChangesDialog(QWidget *context, Theme &theme, std::function<void(bool)> done);
