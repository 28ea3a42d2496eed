/*
 * Lays out the logo, the title and the command buttons, and passes each click by name to the
 * command registry. The buttons do not act on their own. The state setters are told from outside
 * whether something is running, being debugged or shown in the terminal, and adjust icons,
 * tooltips and availability to match. The busy and terminal flags are stored because a theme
 * change has to draw the same icons again at a new size.
 */
#include "features/workspace/editor_tool_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/logo_view.h"
#include "core/single_click_button.h"
#include "core/theme.h"
#include "features/commands/command_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr QRgb defaultIcon = 0xFFD4D4D4;

} // namespace

EditorToolBar::EditorToolBar(Theme &theme, CommandRegistry &commands, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_commands(commands)
    , m_title(new QLabel(QStringLiteral("तार्विक"), this))
    , m_save(addButton(QStringLiteral("saveButton"), QStringLiteral("सुरक्षित गर्नुहोस्")))
    , m_run(addButton(QStringLiteral("runButton"), QStringLiteral("चलाउनुहोस्")))
    , m_debug(addCommandButton(QStringLiteral("debugButton"), QStringLiteral("debug"),
                               QStringLiteral("डिबग सुरु गर्नुहोस् (F6)")))
    , m_terminal(addButton(QStringLiteral("terminalButton"), QStringLiteral("टर्मिनल")))
    , m_debugButtons(new QWidget(this))
{
    setObjectName(QStringLiteral("editorToolBar"));
    setAttribute(Qt::WA_StyledBackground);
    connect(m_save, &QToolButton::clicked, this, [this] { m_commands.run(QStringLiteral("save")); });
    // One button serves both purposes. The flag is read at the time of the click, so the command
    // matches the icon and tooltip that setBusy last gave it.
    connect(m_run, &QToolButton::clicked, this,
            [this] { m_commands.run(m_busy ? QStringLiteral("stop") : QStringLiteral("run")); });
    connect(m_terminal, &QToolButton::clicked, this, [this] { m_commands.run(QStringLiteral("terminal")); });

    auto *debugRow = new QHBoxLayout(m_debugButtons);
    debugRow->setContentsMargins(0, 0, 0, 0);
    // The order matters: applyTheme assigns the icons to these buttons by index, 0 to 3.
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("debug_continue"), QStringLiteral("अगाडि बढ्नुहोस् (F6)")},
        {QStringLiteral("step_over"), QStringLiteral("अर्को लाइन (F10)")},
        {QStringLiteral("step_into"), QStringLiteral("कार्यभित्र पस्नुहोस् (F11)")},
        {QStringLiteral("step_out"), QStringLiteral("कार्यबाट निस्कनुहोस् (Shift+F11)")}};
    for (const auto &[command, tooltip] : steps) {
        // The object name is the command plus a suffix, as in step_overButton. The button starts
        // as a child of the tool bar and moves under m_debugButtons when it is added to that
        // layout.
        m_stepButtons.append(addCommandButton(command + QStringLiteral("Button"), command, tooltip));
        debugRow->addWidget(m_stepButtons.last());
    }
    m_debugStop = addCommandButton(QStringLiteral("debugStopButton"), QStringLiteral("stop"),
                                   QStringLiteral("डिबग रोक्नुहोस् (Shift+F5)"));
    debugRow->addWidget(m_debugStop);
    m_debugButtons->setVisible(false);
    // Stepping twice is meant as often as not; the others act once.
    for (QToolButton *button : {m_save, m_run, m_debug, m_terminal, m_debugStop})
        SingleClickButton::install(button);

    auto *row = new QHBoxLayout(this);
    row->addWidget(new LogoView(theme, 24, this));
    row->addWidget(m_title);
    // Pushes everything after it to the right edge. The debug group comes first there, so the
    // buttons to its right keep their places when it appears.
    row->addStretch();
    row->addWidget(m_debugButtons);
    row->addWidget(m_save);
    row->addWidget(m_run);
    row->addWidget(m_debug);
    row->addWidget(m_terminal);
    // Needs the four step buttons, the stop button and both layouts, all of which it uses without
    // checking.
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EditorToolBar::applyTheme);
}

QToolButton *EditorToolBar::addButton(const QString &objectName, const QString &tooltip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    // Keeps the keyboard focus where it was, so a click does not interrupt typing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton *EditorToolBar::addCommandButton(const QString &objectName, const QString &command,
                                             const QString &tooltip)
{
    QToolButton *button = addButton(objectName, tooltip);
    // The command is captured by value, as the reference passed in does not outlive this call.
    connect(button, &QToolButton::clicked, this, [this, command] { m_commands.run(command); });
    return button;
}

QToolButton *EditorToolBar::button(const QString &objectName) const
{
    // The search is recursive, so it also finds the buttons inside the debug group. It gives
    // nullptr when no button has that name.
    return findChild<QToolButton *>(objectName);
}

// While the program runs under the debugger (active, not paused), the group is visible but only
// its stop button can be used; stepping becomes available on a pause. The button that starts
// debugging is disabled for the whole session.
void EditorToolBar::setDebugState(bool active, bool paused)
{
    m_debugButtons->setVisible(active);
    for (QToolButton *step : std::as_const(m_stepButtons))
        step->setEnabled(paused);
    m_debug->setEnabled(!active);
}

void EditorToolBar::setTerminalVisible(bool visible)
{
    m_terminalVisible = visible;
    m_terminal->setIcon(
        icons::icon(m_theme, icons::terminal, colors::of(visible ? colors::accent : defaultIcon), 20));
}

// Also called from applyTheme with the stored value, so it must stay free of effects beyond the
// button's look.
void EditorToolBar::setBusy(bool busy)
{
    m_busy = busy;
    m_run->setToolTip(busy ? QStringLiteral("रोक्नुहोस्") : QStringLiteral("चलाउनुहोस्"));
    m_run->setIcon(busy ? icons::icon(m_theme, icons::stop, colors::of(colors::errorBright), 20)
                        : icons::icon(m_theme, icons::playArrow, colors::of(colors::success), 20));
}

void EditorToolBar::applyTheme()
{
    QFont title = m_theme.uiFont(16, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, m_theme.pxF(1.2));
    m_title->setFont(title);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    const QSize iconSize(m_theme.px(20), m_theme.px(20));
    // Includes the buttons nested in the debug group, because findChildren descends through all
    // levels.
    for (QToolButton *button : findChildren<QToolButton *>())
        button->setIconSize(iconSize);
    m_save->setIcon(icons::icon(m_theme, icons::save, colors::of(defaultIcon), 20));
    m_debug->setIcon(icons::icon(m_theme, icons::bugReport, colors::of(defaultIcon), 20));
    const QList<std::pair<QToolButton *, QIcon>> debugIcons{
        {m_stepButtons[0], icons::icon(m_theme, icons::playArrow, colors::of(colors::success), 20)},
        {m_stepButtons[1], icons::icon(m_theme, icons::redo, colors::of(defaultIcon), 20)},
        {m_stepButtons[2], icons::icon(m_theme, icons::arrowDownward, colors::of(defaultIcon), 20)},
        {m_stepButtons[3], icons::icon(m_theme, icons::arrowUpward, colors::of(defaultIcon), 20)},
        {m_debugStop, icons::icon(m_theme, icons::stop, colors::of(colors::errorBright), 20)}};
    for (const auto &[button, icon] : debugIcons)
        button->setIcon(icon);
    m_debugButtons->layout()->setSpacing(m_theme.px(4));
    // These two icons depend on state, so they are drawn again through their setters with the
    // flags unchanged.
    setBusy(m_busy);
    setTerminalVisible(m_terminalVisible);
    layout()->setContentsMargins(m_theme.px(8), m_theme.px(8), m_theme.px(8), m_theme.px(8));
    layout()->setSpacing(m_theme.px(8));
    // Limited by id to the bar, so the background does not spread to the labels and buttons in it.
    setStyleSheet(QStringLiteral("#editorToolBar { background: %1; }").arg(colors::css(colors::panel)));
}
