#pragma once

#include <QPalette>
#include <QString>

class Theme;

// The dark theme of the whole application: a palette generated from the
// accent colour and a style sheet generated from the theme's metrics.
class AppTheme
{
public:
    static QPalette darkPalette();
    static QString styleSheet(const Theme &theme);
};
