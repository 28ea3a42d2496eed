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
    // Draws the whole button smaller by this factor (at most 1), where the
    // row of buttons is narrower than they are.
    void setScale(double scale);
    double scale() const { return m_scale; }

private:
    void applyTheme();

    Theme &m_theme;
    char16_t m_glyph;
    bool m_primary;
    double m_scale = 1.0;
};

} // namespace detail
