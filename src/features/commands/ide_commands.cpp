/*
 * Describes the IDE's commands as plain data: id, label, icon, keys, requirement and place in the
 * menus and the palette. Each builder returns one themed list, and all() joins them into a single
 * list that is built once. What a command does is attached elsewhere by its id, through
 * CommandRegistry::setHandler(). One menu can draw on several builders, so items belong together
 * by menu and group number and not by the function that lists them.
 */
#include "features/commands/ide_commands.h"

#include "core/icons.h"

namespace ide_commands {

namespace {

using Keys = QList<QKeySequence>;
using enum CommandRequirement;

// Covers the fields that the commands share. The palette's own label and shortcut and the check
// mark keep their defaults, so a builder that needs them sets them on the result. The shortcut is
// only text to show and keys is what gets bound; nothing derives one from the other, so a changed
// key has to be changed in both.
CommandDefinition command(QString id, QString label, char16_t icon, QString shortcut, Keys keys,
                    CommandRequirement requirement, CommandMenu menu, int group, bool inPalette)
{
    CommandDefinition definition;
    definition.id = std::move(id);
    definition.label = std::move(label);
    definition.icon = icon;
    definition.shortcut = std::move(shortcut);
    definition.keys = std::move(keys);
    definition.requirement = requirement;
    definition.menu = menu;
    definition.group = group;
    definition.inPalette = inPalette;
    return definition;
}

// The requirements follow what must be open: the first three work with nothing open, the next four
// need a project and saving needs an active file. Groups 0 to 3 put three separators in the menu.
QList<CommandDefinition> fileCommands()
{
    using enum CommandMenu;
    // A command without a key passes an empty shortcut and an empty key list; the registry then
    // shows the bare label and binds nothing. The palette's own command stays out of the palette.
    return {
        command(QStringLiteral("new_project"), QStringLiteral("नयाँ प्रोजेक्ट"), icons::createNewFolder,
                QStringLiteral("Ctrl+Shift+N"), {Qt::CTRL | Qt::SHIFT | Qt::Key_N}, always, file, 0, true),
        command(QStringLiteral("open_project"), QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), icons::folderOpen,
                QStringLiteral("Ctrl+O"), {Qt::CTRL | Qt::Key_O}, always, file, 0, true),
        command(QStringLiteral("samples"), QStringLiteral("नमुना प्रोजेक्ट"), icons::science, QString(), {}, always,
                file, 0, true),
        command(QStringLiteral("quick_open"), QStringLiteral("फाइल खोल्नुहोस्"), icons::fileOpen,
                QStringLiteral("Ctrl+P"), {Qt::CTRL | Qt::Key_P}, project, file, 1, true),
        command(QStringLiteral("command_palette"), QStringLiteral("कमाण्ड प्यालेट"), icons::commandKey,
                QStringLiteral("Ctrl+Shift+P"), {Qt::CTRL | Qt::SHIFT | Qt::Key_P}, project, file, 1, false),
        command(QStringLiteral("new_file"), QStringLiteral("नयाँ फाइल"), icons::noteAdd, QStringLiteral("Ctrl+N"),
                {Qt::CTRL | Qt::Key_N}, project, file, 2, true),
        command(QStringLiteral("new_folder"), QStringLiteral("नयाँ फोल्डर"), icons::createNewFolder, QString(), {},
                project, file, 2, true),
        command(QStringLiteral("save"), QStringLiteral("फाइल सुरक्षित गर्नुहोस्"), icons::save,
                QStringLiteral("Ctrl+S"), {Qt::CTRL | Qt::Key_S}, activeFile, file, 3, true),
    };
}

// The text field binds its own editing keys; these only show them.
QList<CommandDefinition> editCommands()
{
    using enum CommandMenu;
    // An empty key list matters here: a bound Ctrl+Z or Ctrl+C would win over the focused text
    // field and take the key from it. Find and replace are not the field's own keys, so they are
    // bound, and they are the two of this list that the palette offers.
    return {
        command(QStringLiteral("undo"), QStringLiteral("रद्द गर्नुहोस्"), icons::undo, QStringLiteral("Ctrl+Z"), {},
                activeFile, edit, 0, false),
        command(QStringLiteral("redo"), QStringLiteral("फेरि गर्नुहोस्"), icons::redo, QStringLiteral("Ctrl+Y"), {},
                activeFile, edit, 0, false),
        command(QStringLiteral("cut"), QStringLiteral("काट्नुहोस्"), icons::contentCut, QStringLiteral("Ctrl+X"), {},
                activeFile, edit, 1, false),
        command(QStringLiteral("copy"), QStringLiteral("प्रतिलिपि गर्नुहोस्"), icons::contentCopy,
                QStringLiteral("Ctrl+C"), {}, activeFile, edit, 1, false),
        command(QStringLiteral("paste"), QStringLiteral("टाँस्नुहोस्"), icons::contentPaste, QStringLiteral("Ctrl+V"),
                {}, activeFile, edit, 1, false),
        command(QStringLiteral("find"), QStringLiteral("खोज्नुहोस्"), icons::search, QStringLiteral("Ctrl+F"),
                {Qt::CTRL | Qt::Key_F}, activeFile, edit, 2, true),
        command(QStringLiteral("replace"), QStringLiteral("बदल्नुहोस्"), icons::findReplace, QStringLiteral("Ctrl+H"),
                {Qt::CTRL | Qt::Key_H}, activeFile, edit, 2, true),
        command(QStringLiteral("select_all"), QStringLiteral("सबै चयन"), icons::selectAll, QStringLiteral("Ctrl+A"),
                {}, activeFile, edit, 3, false),
    };
}

// Interleaved with the edit menu's last item so that the palette keeps its
// order: go to line, toggle comment, close tab.
QList<CommandDefinition> lineAndTabCommands()
{
    using enum CommandMenu;
    // Built ahead of the list because it needs a field that command() does not take; it still has
    // to be placed third below to hold its position in the palette.
    CommandDefinition closeTab =
        command(QStringLiteral("close_tab"), QStringLiteral("ट्याब बन्द"), icons::close, QStringLiteral("Ctrl+W"),
                {Qt::CTRL | Qt::Key_W}, activeFile, view, 0, true);
    // The menu shows the short label, the palette this full phrase.
    closeTab.paletteLabel = QStringLiteral("ट्याब बन्द गर्नुहोस्");
    // Group 0 of the view menu gathers these line and tab commands with the two goto commands of
    // languageCommands(). The comment toggle goes to group 4 of the edit menu, after the groups 0
    // to 3 of editCommands(). Each key sequence of a command gets a shortcut of its own, so either
    // form of Ctrl+Shift+Tab runs previous_tab.
    return {
        command(QStringLiteral("goto_line"), QStringLiteral("लाइनमा जानुहोस्"), icons::moving,
                QStringLiteral("Ctrl+G"), {Qt::CTRL | Qt::Key_G}, activeFile, view, 0, true),
        command(QStringLiteral("toggle_comment"), QStringLiteral("टिप्पणी टगल"), icons::notes,
                QStringLiteral("Ctrl+/"), {Qt::CTRL | Qt::Key_Slash}, activeFile, edit, 4, true),
        closeTab,
        command(QStringLiteral("next_tab"), QStringLiteral("अर्को ट्याब"), icons::arrowForward,
                QStringLiteral("Ctrl+Tab"), {Qt::CTRL | Qt::Key_Tab}, activeFile, view, 0, false),
        // Shift+Tab arrives as Backtab on most keyboards.
        command(QStringLiteral("previous_tab"), QStringLiteral("अघिल्लो ट्याब"), icons::arrowBack,
                QStringLiteral("Ctrl+Shift+Tab"),
                {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab}, activeFile, view, 0,
                false),
    };
}

// Spans the run, view and help menus. Running and compiling act on the active file, while stop
// asks only for a project, so it can still be chosen after the last file is closed.
QList<CommandDefinition> runAndViewCommands()
{
    using enum CommandMenu;
    CommandDefinition terminal =
        command(QStringLiteral("terminal"), QStringLiteral("टर्मिनल"), icons::terminal,
                QStringLiteral("Ctrl+Backquote"), {Qt::CTRL | Qt::Key_QuoteLeft}, project, view, 1, true);
    // Both texts name the one key bound above: the menu spells it out and the palette shows the
    // character.
    terminal.paletteShortcut = QStringLiteral("Ctrl+`");
    // Choosing the menu item flips the mark by itself, but the key calls the handler without going
    // through the action, so the mark then has to be set with setChecked().
    terminal.checkable = true;
    return {
        command(QStringLiteral("run"), QStringLiteral("कोड चलाउनुहोस्"), icons::playArrow, QStringLiteral("F5"),
                {QKeySequence(Qt::Key_F5)}, activeFile, run, 0, true),
        command(QStringLiteral("compile"), QStringLiteral("कम्पाइल गर्नुहोस्"), icons::build, QStringLiteral("F7"),
                {QKeySequence(Qt::Key_F7)}, activeFile, run, 0, true),
        terminal,
        // The zoom keys work on every screen; they are bound once, above the screens.
        command(QStringLiteral("zoom_in"), QStringLiteral("जुम इन"), icons::zoomIn, QStringLiteral("Ctrl+="), {},
                always, view, 2, false),
        command(QStringLiteral("zoom_out"), QStringLiteral("जुम आउट"), icons::zoomOut, QStringLiteral("Ctrl+-"), {},
                always, view, 2, false),
        command(QStringLiteral("zoom_reset"), QStringLiteral("जुम रिसेट"), icons::refresh, QStringLiteral("Ctrl+0"),
                {}, always, view, 2, false),
        command(QStringLiteral("about"), QStringLiteral("IDE बारेमा"), icons::info, QString(), {}, always, help, 0,
                true),
        command(QStringLiteral("run_in_terminal"), QStringLiteral("टर्मिनलमा चलाउनुहोस्"), icons::terminal,
                QStringLiteral("Ctrl+F5"), {Qt::CTRL | Qt::Key_F5}, activeFile, run, 0, true),
        command(QStringLiteral("stop"), QStringLiteral("रोक्नुहोस्"), icons::stop, QStringLiteral("Shift+F5"),
                {Qt::SHIFT | Qt::Key_F5}, project, run, 0, true),
    };
}

// F6 starts a session, or goes on while it is stopped: the continue item only
// shows the key.
QList<CommandDefinition> debugCommands()
{
    using enum CommandMenu;
    // Two commands show F6, yet only the first lists it. Binding it twice in one scope would make
    // the press ambiguous, and the registry listens only for clear ones, so neither would run. The
    // handler of debug therefore receives F6 in both situations.
    return {
        command(QStringLiteral("debug"), QStringLiteral("डिबग सुरु गर्नुहोस्"), icons::bugReport, QStringLiteral("F6"),
                {QKeySequence(Qt::Key_F6)}, activeFile, run, 1, true),
        command(QStringLiteral("debug_continue"), QStringLiteral("अगाडि बढ्नुहोस्"), icons::playArrow,
                QStringLiteral("F6"), {}, debugPaused, run, 1, true),
        command(QStringLiteral("step_over"), QStringLiteral("अर्को लाइन"), icons::redo, QStringLiteral("F10"),
                {QKeySequence(Qt::Key_F10)}, debugPaused, run, 1, true),
        command(QStringLiteral("step_into"), QStringLiteral("कार्यभित्र पस्नुहोस्"), icons::arrowDownward,
                QStringLiteral("F11"), {QKeySequence(Qt::Key_F11)}, debugPaused, run, 1, true),
        command(QStringLiteral("step_out"), QStringLiteral("कार्यबाट निस्कनुहोस्"), icons::arrowUpward,
                QStringLiteral("Shift+F11"), {Qt::SHIFT | Qt::Key_F11}, debugPaused, run, 1, true),
        command(QStringLiteral("toggle_breakpoint"), QStringLiteral("ब्रेकपोइन्ट टगल"), icons::fiberManualRecord,
                QStringLiteral("F9"), {QKeySequence(Qt::Key_F9)}, activeFile, run, 2, true),
    };
}

// Reached by their keys only; in the code editor Delete stays with the text.
QList<CommandDefinition> explorerKeyCommands()
{
    using enum CommandMenu;
    // With no menu, the group number has no effect, and the palette leaves them out too. The
    // registry still makes an action for each and binds its key once a handler is set.
    return {
        command(QStringLiteral("rename_node"), QStringLiteral("नाम बदल्नुहोस्"), icons::edit, QStringLiteral("F2"),
                {QKeySequence(Qt::Key_F2)}, project, none, 0, false),
        command(QStringLiteral("delete_node"), QStringLiteral("मेटाउनुहोस्"), icons::deleteOutline,
                QStringLiteral("Delete"), {QKeySequence(Qt::Key_Delete)}, project, none, 0, false),
    };
}

// What the language server knows about the code.
QList<CommandDefinition> languageCommands()
{
    using enum CommandMenu;
    // These reuse menus and group numbers from the lists above, so they add no separators: the
    // goto commands join the line and tab group, completion joins the comment toggle and the
    // problems list joins the terminal.
    return {
        command(QStringLiteral("goto_definition"), QStringLiteral("परिभाषामा जानुहोस्"), icons::callMade,
                QStringLiteral("F12"), {QKeySequence(Qt::Key_F12)}, activeFile, view, 0, true),
        command(QStringLiteral("goto_symbol"), QStringLiteral("कार्य र प्रकारमा जानुहोस्"), icons::code,
                QStringLiteral("Ctrl+Shift+O"), {Qt::CTRL | Qt::SHIFT | Qt::Key_O}, activeFile, view, 0, true),
        command(QStringLiteral("complete"), QStringLiteral("सुझाव देखाउनुहोस्"), icons::autoAwesome,
                QStringLiteral("Ctrl+Space"), {Qt::CTRL | Qt::Key_Space}, activeFile, edit, 4, false),
        command(QStringLiteral("problems"), QStringLiteral("समस्याहरू"), icons::errorOutline,
                QStringLiteral("Ctrl+Shift+M"), {Qt::CTRL | Qt::SHIFT | Qt::Key_M}, project, view, 1, true),
    };
}

} // namespace

// Returns a reference to a list that is built on the first call and lives until the program ends,
// so callers may keep it. Ids have to be unique across all the builders: the registry stores its
// entries by id, and a repeated one would replace the earlier entry.
const QList<CommandDefinition> &all()
{
    // The order of the sum is the order of the list, so a builder moved here also moves its
    // commands wherever the list is shown in sequence.
    static const QList<CommandDefinition> commands =
        fileCommands() + editCommands() + lineAndTabCommands() + runAndViewCommands() + debugCommands()
        + explorerKeyCommands() + languageCommands();
    return commands;
}

} // namespace ide_commands
