#pragma once

#include "core/ide_dialog.h"

#include <functional>
#include <optional>

class QLineEdit;

// Asks for a line number, starting from the current line. Enter in the field
// confirms like "जानुहोस्".
class GoToLineDialog : public IdeDialog
{
    Q_OBJECT

public:
    GoToLineDialog(Theme &theme, int currentLine, int lineCount, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

private:
    QLineEdit *m_field;
};

// Opens the dialog over the window that hosts context; done gets the typed
// number when confirmed with a number, nullopt otherwise (the range is the
// caller's to check).
void showGoToLineDialog(QWidget *context, Theme &theme, int currentLine, int lineCount,
                        std::function<void(std::optional<int>)> done);
