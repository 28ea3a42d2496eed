#include "features/commands/ide_menu_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/modal_dialog.h"
#include "core/theme.h"
#include "features/commands/about_dialog.h"
#include "features/commands/command_registry.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>

#include <optional>

namespace {

constexpr QRgb iconGrey = 0xFFBDBDBD;
constexpr QRgb titleGrey = 0xFFD4D4D4;
constexpr QRgb disabledGrey = 0xFF757575;
// An item, left to right: the check mark's column, the icon, the label.
constexpr double itemInset = 8;
constexpr double checkSize = 16;
constexpr double checkGap = 6;
constexpr double iconSize = 16;
constexpr double iconGap = 10;

// Menu icons at the theme's zoom: the style sheet draws an item's icon at
// the style's small icon size, asked without the menu, so no rule reaches it.
class MenuStyle : public QProxyStyle
{
public:
    explicit MenuStyle(Theme &theme)
        : m_theme(theme)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SmallIconSize)
            return m_theme.px(iconSize);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    Theme &m_theme;
};

// A drop-down menu that draws the check mark of a checked item in its own
// column before the icon: the style sheet draws an item's icon instead of
// its check mark.
class IdeMenu : public QMenu
{
public:
    IdeMenu(Theme &theme, QStyle *style, const QString &title, QWidget *parent)
        : QMenu(title, parent)
        , m_theme(theme)
    {
        setObjectName(QStringLiteral("ideMenu"));
        setStyle(style);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMenu::paintEvent(event);
        QPainter painter(this);
        painter.setFont(m_theme.iconFont(checkSize));
        painter.setPen(colors::of(colors::accent));
        for (QAction *action : actions()) {
            if (!action->isCheckable() || !action->isChecked() || !action->isVisible())
                continue;
            const QRect row = actionGeometry(action);
            painter.drawText(QRect(row.left() + m_theme.px(itemInset), row.top(), m_theme.px(checkSize), row.height()),
                             Qt::AlignCenter, icons::glyph(icons::check));
        }
    }

private:
    Theme &m_theme;
};

} // namespace

IdeMenuBar::IdeMenuBar(Theme &theme, CommandRegistry &commands, QWidget *parent)
    : QMenuBar(parent)
    , m_theme(theme)
    , m_commands(commands)
    , m_menuStyle(new MenuStyle(theme))
{
    setObjectName(QStringLiteral("ideMenuBar"));
    // Native menu bars would take the bar out of the window on some desktops.
    setNativeMenuBar(false);
    buildMenu(CommandMenu::file, QStringLiteral("फाइल"));
    buildMenu(CommandMenu::edit, QStringLiteral("सम्पादन"));
    buildMenu(CommandMenu::view, QStringLiteral("दृश्य"));
    buildMenu(CommandMenu::run, QStringLiteral("चलाउनुहोस्"));
    buildMenu(CommandMenu::help, QStringLiteral("सहायता"));
    // One style for all the menus (each style made brings a base style of its
    // own), going after them.
    m_menuStyle->setParent(this);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &IdeMenuBar::applyTheme);
}

void IdeMenuBar::buildMenu(CommandMenu place, const QString &title)
{
    auto *menu = new IdeMenu(m_theme, m_menuStyle, title, this);
    addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &IdeMenuBar::drawIcons);
    std::optional<int> group;
    for (const CommandDefinition &definition : m_commands.definitions()) {
        if (definition.menu != place)
            continue;
        if (group && *group != definition.group)
            menu->addSeparator();
        group = definition.group;
        menu->addAction(m_commands.action(definition.id));
    }
}

void IdeMenuBar::applyTheme()
{
    const auto px = [this](double logical) { return QString::number(m_theme.px(logical)) + QStringLiteral("px"); };
    const QString panel = colors::css(colors::panel);
    const QString divider = colors::css(colors::divider);
    // The menu puts the label after the item's left padding, the icon's width
    // and 4 pixels of its own.
    const int iconLeft = m_theme.px(itemInset + checkSize + checkGap);
    const int labelLeft = m_theme.px(itemInset + checkSize + checkGap + iconSize + iconGap);
    const QString itemPadding = QString::number(labelLeft - m_theme.px(iconSize) - 4) + QStringLiteral("px");
    setFont(m_theme.uiFont(12));
    setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; border: none; border-bottom: 1px solid %2; }"
                       "QMenuBar::item { background: transparent; color: %3; padding: %4 %5; }"
                       "QMenuBar::item:selected { background: rgba(255, 255, 255, 20); border-radius: %4; }"
                       "QMenu { background: %1; border: 1px solid %2; border-radius: %6; padding: %4 0; }"
                       "QMenu::item { color: white; padding: %4 %7 %4 %8; }"
                       "QMenu::item:selected { background: rgba(255, 255, 255, 20); }"
                       "QMenu::item:disabled { color: %9; }"
                       "QMenu::icon { left: %10; }"
                       "QMenu::separator { height: 1px; background: %2; margin: %4 %11; }")
            .arg(panel, divider, colors::css(titleGrey), px(4), px(10), px(8), px(16), itemPadding)
            .arg(colors::css(disabledGrey), QString::number(iconLeft) + QStringLiteral("px"), px(12)));
    m_iconsDrawn = false;
    for (QMenu *menu : findChildren<QMenu *>()) {
        menu->setFont(m_theme.uiFont(13));
        if (menu->isVisible())
            drawIcons();
    }
}

// The icons are drawn when a menu first opens after the bar was made or the
// zoom changed, not while the window starts.
void IdeMenuBar::drawIcons()
{
    if (m_iconsDrawn)
        return;
    m_iconsDrawn = true;
    for (const CommandDefinition &definition : m_commands.definitions())
        m_commands.action(definition.id)->setIcon(icons::icon(m_theme, definition.icon, colors::of(iconGrey), iconSize));
}

void showIdeAboutDialog(QWidget *context, Theme &theme)
{
    if (!context)
        return;
    openModalDialog(new AboutDialog(theme, context->window()));
}
