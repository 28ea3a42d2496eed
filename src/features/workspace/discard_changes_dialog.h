#pragma once

#include "core/ide_dialog.h"

#include <QStringList>

#include <functional>

// Asks whether unsaved changes may be left behind, naming the files that hold
// them. Accepted through "अगाडि बढ्नुहोस्"; "रद्द", Escape and closing reject it.
class DiscardChangesDialog : public IdeDialog
{
    Q_OBJECT

public:
    // At most this many files are named; the rest are counted.
    static constexpr int namedFiles = 8;

    DiscardChangesDialog(Theme &theme, const QStringList &files, QWidget *parent = nullptr);
};

// Opens the dialog over the window that hosts context and calls done(true)
// only when the user chose to go on.
void showDiscardChangesDialog(QWidget *context, Theme &theme, const QStringList &files,
                              std::function<void(bool)> done);
