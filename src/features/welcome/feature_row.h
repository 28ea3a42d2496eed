#pragma once

#include <QWidget>

class QLabel;
class Theme;

namespace detail {

// An accent icon and a wrapping line of light-grey text (the new project
// screen's list of what the IDE offers).
class FeatureRow : public QWidget
{
    Q_OBJECT

public:
    FeatureRow(Theme &theme, char16_t icon, const QString &text, QWidget *parent = nullptr);

private:
    void applyTheme();

    Theme &m_theme;
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace detail
