#pragma once

#include "core/ide_dialog.h"

// "तार्विक IDE": the logo, what the program is and both version numbers.
class AboutDialog : public IdeDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(Theme &theme, QWidget *parent = nullptr);

private:
    void applyTheme();
};
