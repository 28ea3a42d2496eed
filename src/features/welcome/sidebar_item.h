#pragma once

#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class Theme;

namespace detail {

// A full-width row of the welcome screen's sidebar: icon and label; the
// selected item sits on a faint accent background with a light-violet icon.
class SidebarItem : public QWidget
{
    Q_OBJECT

public:
    SidebarItem(Theme &theme, char16_t icon, const QString &label, bool selected, std::function<void()> onTap,
                QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyTheme();

    Theme &m_theme;
    bool m_selected;
    bool m_hovered = false;
    std::function<void()> m_onTap;
    QLabel *m_icon;
    ElidedLabel *m_label;
};

} // namespace detail
