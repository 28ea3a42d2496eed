#pragma once

#include <QPushButton>

class Theme;

namespace detail {

// A 42 px high button of the welcome screen: icon before a white label. The
// primary one is filled with the accent colour, the other one is outlined.
class WelcomeButton : public QPushButton
{
    Q_OBJECT

public:
    WelcomeButton(Theme &theme, char16_t icon, const QString &label, bool primary, QWidget *parent = nullptr);

    bool isPrimary() const { return m_primary; }

private:
    void applyTheme();

    Theme &m_theme;
    char16_t m_glyph;
    bool m_primary;
};

} // namespace detail
