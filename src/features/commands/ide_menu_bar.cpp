#include "features/commands/ide_menu_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"
#include "features/commands/about_dialog.h"
#include "features/commands/command_registry.h"

#include <QAction>
#include <QMenu>

#include <optional>

namespace {

constexpr QRgb iconGrey = 0xFFBDBDBD;
constexpr QRgb titleGrey = 0xFFD4D4D4;
constexpr QRgb disabledGrey = 0xFF757575;

} // namespace

IdeMenuBar::IdeMenuBar(Theme &theme, CommandRegistry &commands, QWidget *parent)
    : QMenuBar(parent)
    , m_theme(theme)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("ideMenuBar"));
    // Native menu bars would take the bar out of the window on some desktops.
    setNativeMenuBar(false);
    buildMenu(CommandMenu::file, QStringLiteral("फाइल"));
    buildMenu(CommandMenu::edit, QStringLiteral("सम्पादन"));
    buildMenu(CommandMenu::view, QStringLiteral("दृश्य"));
    buildMenu(CommandMenu::run, QStringLiteral("चलाउनुहोस्"));
    buildMenu(CommandMenu::help, QStringLiteral("सहायता"));
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &IdeMenuBar::applyTheme);
}

void IdeMenuBar::buildMenu(CommandMenu place, const QString &title)
{
    QMenu *menu = addMenu(title);
    menu->setObjectName(QStringLiteral("ideMenu"));
    std::optional<int> group;
    for (const CommandSpec &spec : m_commands.specs()) {
        if (spec.menu != place)
            continue;
        if (group && *group != spec.group)
            menu->addSeparator();
        group = spec.group;
        menu->addAction(m_commands.action(spec.id));
    }
}

void IdeMenuBar::applyTheme()
{
    const auto px = [this](double logical) { return QString::number(m_theme.px(logical)) + QStringLiteral("px"); };
    const QString panel = colors::css(colors::panel);
    const QString divider = colors::css(colors::divider);
    setFont(m_theme.uiFont(12));
    setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; border: none; border-bottom: 1px solid %2; }"
                       "QMenuBar::item { background: transparent; color: %3; padding: %4 %5; }"
                       "QMenuBar::item:selected { background: rgba(255, 255, 255, 20); border-radius: %4; }"
                       "QMenu { background: %1; border: 1px solid %2; border-radius: %6; padding: %4 0; }"
                       "QMenu::item { color: white; padding: %4 %7 %4 %8; }"
                       "QMenu::item:selected { background: rgba(255, 255, 255, 20); }"
                       "QMenu::item:disabled { color: %9; }"
                       "QMenu::icon { padding-left: %10; }"
                       "QMenu::indicator { width: %11; height: %11; left: %10; }"
                       "QMenu::separator { height: 1px; background: %2; margin: %4 %12; }")
            .arg(panel, divider, colors::css(titleGrey), px(4), px(10), px(8), px(16), px(44))
            .arg(colors::css(disabledGrey), px(4), px(16), px(12)));
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setFont(m_theme.uiFont(13));
    for (const CommandSpec &spec : m_commands.specs())
        m_commands.action(spec.id)->setIcon(icons::icon(m_theme, spec.icon, colors::of(iconGrey), 16));
}

void showIdeAboutDialog(QWidget *context, Theme &theme)
{
    if (!context)
        return;
    auto *dialog = new AboutDialog(theme, context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
