#pragma once

#include <functional>

class QDialog;

// Opens dialog as a window-modal dialog that deletes itself when it closes.
// When it closes, the keyboard focus goes back to the widget that had it
// before (its window activated again), and then finished runs with the
// dialog's result, so a command that shows something else may move the focus
// on from there.
void openModalDialog(QDialog *dialog, std::function<void(int result)> finished = {});
