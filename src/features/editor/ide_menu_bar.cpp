/*
 * Builds the menus once, at construction, and afterwards changes just their enabled state, the
 * terminal tick and the look. Entries are made by addItem(), which connects the callback and
 * records action, icon and requirement in m_items; applyState() and applyTheme() walk that list,
 * so an entry added there needs no further upkeep. New state comes in through setState(), a new
 * look through the theme's changed signal. The About dialog at the end is a free function that the
 * bar itself does not call.
 */
#include "features/editor/ide_menu_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"
#include "features/editor/about_dialog.h"

#include <QMenu>

namespace {

// QRgb is laid out as 0xAARRGGBB, so the leading FF makes these colours opaque.
constexpr QRgb iconGrey = 0xFFBDBDBD;
constexpr QRgb titleGrey = 0xFFD4D4D4;
constexpr QRgb disabledGrey = 0xFF757575;

} // namespace

IdeMenuBar::IdeMenuBar(Theme &theme, IdeMenuBarCallbacks callbacks, QWidget *parent)
    : QMenuBar(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("ideMenuBar"));
    // Native menu bars would take the bar out of the window on some desktops.
    setNativeMenuBar(false);
    // The menus come before applyState() and applyTheme(), which need m_items filled and
    // m_terminalAction set. The order of these calls is also the order of the titles in the bar.
    buildFileMenu(callbacks);
    buildEditMenu(callbacks);
    buildViewMenu(callbacks);
    buildRunMenu(callbacks);
    buildHelpMenu(callbacks);
    // Called directly because setState() returns early for a state equal to the initial one, which
    // would leave the items as they were created.
    applyState();
    applyTheme();
    // The bar keeps a reference to the theme, which must therefore outlive it.
    connect(&m_theme, &Theme::changed, this, &IdeMenuBar::applyTheme);
}

// The editor screen sets the state on every keystroke; mostly nothing changed.
void IdeMenuBar::setState(IdeMenuBarState state)
{
    if (state == m_state)
        return;
    m_state = state;
    applyState();
}

void IdeMenuBar::applyState()
{
    // An item without a callback stays disabled in any state. With one, Save for example turns
    // grey as soon as hasActiveFile is false. The as_const keeps the loop from detaching a shared
    // Qt container.
    for (const Item &item : std::as_const(m_items))
        item.action->setEnabled(item.hasCallback && isMet(item.requirement));
    // Setting the tick from code emits toggled but not triggered, so the terminal callback does
    // not run from here.
    m_terminalAction->setChecked(m_state.terminalVisible);
}

bool IdeMenuBar::isMet(Requirement requirement) const
{
    // There is no default case, so compilers can warn about an enumerator left out. One without a
    // case falls through to false, and its items stay disabled.
    switch (requirement) {
    case Requirement::always:
        return true;
    case Requirement::project:
        return m_state.hasProject;
    case Requirement::activeFile:
        return m_state.hasActiveFile;
    }
    return false;
}

QMenu *IdeMenuBar::addTitledMenu(const QString &title)
{
    // The bar becomes the menu's parent: it deletes the menu, and applyTheme() finds it among the
    // bar's children.
    auto *menu = addMenu(title);
    menu->setObjectName(QStringLiteral("ideMenu"));
    return menu;
}

QAction *IdeMenuBar::addItem(QMenu *menu, const QString &label, char16_t icon, const QString &shortcut,
                             const std::function<void()> &callback, Requirement requirement)
{
    // The text after the tab is drawn at the trailing edge as the shortcut;
    // no key is bound to the item.
    auto *action = menu->addAction(shortcut.isEmpty() ? label : label + u'\t' + shortcut);
    // The callback is copied into the lambda because the constructor's argument is gone once the
    // bar is built. The check matters, as calling an empty std::function throws. The lambda also
    // drops the checked flag that triggered carries.
    if (callback)
        connect(action, &QAction::triggered, this, [callback] { callback(); });
    // Whether there was a callback is noted now, since the function itself is not kept in the
    // item.
    m_items.append({action, icon, requirement, bool(callback)});
    return action;
}

// The requirements rise through this menu: creating or opening a project works from an empty
// start, the file and folder entries need a project, and saving needs an active file.
void IdeMenuBar::buildFileMenu(const IdeMenuBarCallbacks &c)
{
    QMenu *menu = addTitledMenu(QStringLiteral("फाइल"));
    addItem(menu, QStringLiteral("नयाँ प्रोजेक्ट"), icons::createNewFolder, QStringLiteral("Ctrl+Shift+N"),
            c.onNewProject, Requirement::always);
    addItem(menu, QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), icons::folderOpen, QStringLiteral("Ctrl+O"),
            c.onOpenProject, Requirement::always);
    // An empty shortcut leaves out the tab as well, so nothing is drawn at the trailing edge.
    addItem(menu, QStringLiteral("नमुना प्रोजेक्ट"), icons::science, QString(), c.onOpenSamples, Requirement::always);
    menu->addSeparator();
    addItem(menu, QStringLiteral("फाइल खोल्नुहोस्"), icons::fileOpen, QStringLiteral("Ctrl+P"), c.onQuickOpen,
            Requirement::project);
    addItem(menu, QStringLiteral("कमाण्ड प्यालेट"), icons::commandKey, QStringLiteral("Ctrl+Shift+P"),
            c.onCommandPalette, Requirement::project);
    menu->addSeparator();
    addItem(menu, QStringLiteral("नयाँ फाइल"), icons::noteAdd, QStringLiteral("Ctrl+N"), c.onNewFile,
            Requirement::project);
    addItem(menu, QStringLiteral("नयाँ फोल्डर"), icons::createNewFolder, QString(), c.onNewFolder,
            Requirement::project);
    menu->addSeparator();
    addItem(menu, QStringLiteral("फाइल सुरक्षित गर्नुहोस्"), icons::save, QStringLiteral("Ctrl+S"), c.onSave,
            Requirement::activeFile);
}

// All these entries depend on an active file alone. Whether there is something to undo, copy or
// paste plays no part in their enabled state.
void IdeMenuBar::buildEditMenu(const IdeMenuBarCallbacks &c)
{
    QMenu *menu = addTitledMenu(QStringLiteral("सम्पादन"));
    addItem(menu, QStringLiteral("रद्द गर्नुहोस्"), icons::undo, QStringLiteral("Ctrl+Z"), c.onUndo,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("फेरि गर्नुहोस्"), icons::redo, QStringLiteral("Ctrl+Y"), c.onRedo,
            Requirement::activeFile);
    menu->addSeparator();
    addItem(menu, QStringLiteral("काट्नुहोस्"), icons::contentCut, QStringLiteral("Ctrl+X"), c.onCut,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("प्रतिलिपि गर्नुहोस्"), icons::contentCopy, QStringLiteral("Ctrl+C"), c.onCopy,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("टाँस्नुहोस्"), icons::contentPaste, QStringLiteral("Ctrl+V"), c.onPaste,
            Requirement::activeFile);
    menu->addSeparator();
    addItem(menu, QStringLiteral("खोज्नुहोस्"), icons::search, QStringLiteral("Ctrl+F"), c.onFind,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("बदल्नुहोस्"), icons::findReplace, QStringLiteral("Ctrl+H"), c.onReplace,
            Requirement::activeFile);
    menu->addSeparator();
    addItem(menu, QStringLiteral("सबै चयन"), icons::selectAll, QStringLiteral("Ctrl+A"), c.onSelectAll,
            Requirement::activeFile);
    menu->addSeparator();
    addItem(menu, QStringLiteral("टिप्पणी टगल"), icons::notes, QStringLiteral("Ctrl+/"), c.onToggleComment,
            Requirement::activeFile);
}

// Three requirements meet here: moving about in a file or between tabs needs an active file, the
// terminal needs a project, and zooming is possible at any time.
void IdeMenuBar::buildViewMenu(const IdeMenuBarCallbacks &c)
{
    QMenu *menu = addTitledMenu(QStringLiteral("दृश्य"));
    addItem(menu, QStringLiteral("लाइनमा जानुहोस्"), icons::moving, QStringLiteral("Ctrl+G"), c.onGoToLine,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("ट्याब बन्द"), icons::close, QStringLiteral("Ctrl+W"), c.onCloseTab,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("अर्को ट्याब"), icons::arrowForward, QStringLiteral("Ctrl+Tab"), c.onNextTab,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("अघिल्लो ट्याब"), icons::arrowBack, QStringLiteral("Ctrl+Shift+Tab"),
            c.onPreviousTab, Requirement::activeFile);
    menu->addSeparator();
    // Kept in a member because applyState() has to reach this one action to set its tick.
    m_terminalAction = addItem(menu, QStringLiteral("टर्मिनल"), icons::terminal, QStringLiteral("Ctrl+Backquote"),
                               c.onToggleTerminal, Requirement::project);
    // A tick shows only on a checkable action, so this is done before the constructor's first
    // applyState().
    m_terminalAction->setCheckable(true);
    menu->addSeparator();
    addItem(menu, QStringLiteral("जुम इन"), icons::zoomIn, QStringLiteral("Ctrl+="), c.onZoomIn, Requirement::always);
    addItem(menu, QStringLiteral("जुम आउट"), icons::zoomOut, QStringLiteral("Ctrl+-"), c.onZoomOut,
            Requirement::always);
    addItem(menu, QStringLiteral("जुम रिसेट"), icons::refresh, QStringLiteral("Ctrl+0"), c.onZoomReset,
            Requirement::always);
}

void IdeMenuBar::buildRunMenu(const IdeMenuBarCallbacks &c)
{
    QMenu *menu = addTitledMenu(QStringLiteral("चलाउनुहोस्"));
    addItem(menu, QStringLiteral("कोड चलाउनुहोस्"), icons::playArrow, QStringLiteral("F5"), c.onRun,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("कम्पाइल गर्नुहोस्"), icons::build, QStringLiteral("F7"), c.onCompile,
            Requirement::activeFile);
    addItem(menu, QStringLiteral("टर्मिनलमा चलाउनुहोस्"), icons::terminal, QStringLiteral("Ctrl+F5"),
            c.onRunInTerminal, Requirement::activeFile);
    // Asks for a project where the entries above ask for a file, so a run can still be stopped
    // after the last tab is closed.
    addItem(menu, QStringLiteral("रोक्नुहोस्"), icons::stop, QStringLiteral("Shift+F5"), c.onStop,
            Requirement::project);
}

void IdeMenuBar::buildHelpMenu(const IdeMenuBarCallbacks &c)
{
    QMenu *menu = addTitledMenu(QStringLiteral("सहायता"));
    // Needs neither project nor file, but like the others is disabled when no callback was given.
    addItem(menu, QStringLiteral("IDE बारेमा"), icons::info, QString(), c.onAbout, Requirement::always);
}

// Runs at construction and again on each theme change. Everything derived from the theme is worked
// out anew: fonts, style sheet lengths and icons.
void IdeMenuBar::applyTheme()
{
    // Scales a logical length by the theme and writes it as a style sheet length.
    const auto px = [this](double logical) { return QString::number(m_theme.px(logical)) + QStringLiteral("px"); };
    const QString panel = colors::css(colors::panel);
    const QString divider = colors::css(colors::divider);
    setFont(m_theme.uiFont(12));
    // The first arg() call fills %1 to %8 and the second takes the lowest numbers left, %9 to %12;
    // a new placeholder must keep to that split. The item padding reads top, right, bottom, left,
    // so %8, the scaled 44, is the space on the left where the indicator and icon sit.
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
    // Menus get a size of their own, 13 against the bar's 12.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setFont(m_theme.uiFont(13));
    // The grey is the same for all icons, whatever the item's state.
    for (const Item &item : std::as_const(m_items))
        item.action->setIcon(icons::icon(m_theme, item.icon, colors::of(iconGrey), 16));
}

void showIdeAboutDialog(QWidget *context, Theme &theme)
{
    // Without a widget there is no window to attach to, and the call does nothing.
    if (!context)
        return;
    // The parent is the top-level window around the widget, so the dialog does not depend on a
    // small widget that may go away sooner.
    auto *dialog = new AboutDialog(theme, context->window());
    // open() returns at once, so the dialog cannot live on the stack; this attribute deletes it
    // when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
