/*
 * Tests the IDE menu bar against a CommandRegistry whose handlers just note their id, covering
 * texts, enabled states, check marks, painted icons and the about dialog. The helpers below walk
 * from the bar's titles into their menus and split an action's text at the tab into label and
 * shortcut, so tests find items by their visible label. Registry state is changed through
 * setState() and setChecked(), and the tests then read the effect from the bar's actions. Two
 * tests count pixels in a grabbed menu instead. The zoom and the theme are shared by all tests, so
 * a test that changes the zoom has to restore it.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/commands/about_dialog.h"
#include "features/commands/command_registry.h"
#include "features/commands/ide_commands.h"
#include "features/commands/ide_menu_bar.h"

#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QPushButton>
#include <QTest>

namespace {

// A registry of every command whose handlers record the id that ran.
std::unique_ptr<CommandRegistry> recordingCommands(QStringList &ran)
{
    auto commands = std::make_unique<CommandRegistry>(ide_commands::all());
    // The handlers keep a reference to the caller's list, so that list has to outlive the
    // registry; the tests declare it first.
    for (const CommandDefinition &definition : ide_commands::all())
        commands->setHandler(definition.id, [&ran, id = definition.id] { ran.append(id); });
    return commands;
}

// Collects the items in menu order without separators. Every title needs a menu, and submenus are
// not entered: an action that opened one would count as a single item.
QList<QAction *> items(const IdeMenuBar &bar)
{
    QList<QAction *> result;
    for (QAction *title : bar.actions()) {
        for (QAction *action : title->menu()->actions()) {
            if (!action->isSeparator())
                result.append(action);
        }
    }
    return result;
}

// The part before the first tab: "Save\tCtrl+S" gives "Save", and a text without a tab is returned
// whole.
QString labelOf(const QAction *action)
{
    return action->text().section(u'\t', 0, 0);
}

// Everything after the first tab: "Save\tCtrl+S" gives "Ctrl+S", and a text without a tab gives an
// empty string, which the "none" rows expect.
QString shortcutOf(const QAction *action)
{
    return action->text().section(u'\t', 1);
}

// Returns the first item with exactly this label, or nullptr, so a changed label makes the lookup
// fail.
QAction *item(const IdeMenuBar &bar, const QString &label)
{
    for (QAction *action : items(bar)) {
        if (labelOf(action) == label)
            return action;
    }
    return nullptr;
}

// The result is in menu order; enabledStates() sorts it before comparing.
QStringList enabledLabels(const IdeMenuBar &bar)
{
    QStringList result;
    for (const QAction *action : items(bar)) {
        if (action->isEnabled())
            result.append(labelOf(action));
    }
    return result;
}

// Enabled even on the welcome screen, with neither a project nor a file.
const QStringList alwaysEnabled = {
    QStringLiteral("नयाँ प्रोजेक्ट"), QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), QStringLiteral("नमुना प्रोजेक्ट"),
    QStringLiteral("जुम इन"),       QStringLiteral("जुम आउट"),           QStringLiteral("जुम रिसेट"),
    QStringLiteral("IDE बारेमा")};

// Enabled only while the debugger has paused the program; enabledStates_data() takes these out of
// the expected list for the running case.
const QStringList debugPausedOnly = {QStringLiteral("अगाडि बढ्नुहोस्"), QStringLiteral("अर्को लाइन"),
                                     QStringLiteral("कार्यभित्र पस्नुहोस्"), QStringLiteral("कार्यबाट निस्कनुहोस्")};

// These join the ones above as soon as a project is open, even when no file is active.
const QStringList projectBound = {QStringLiteral("फाइल खोल्नुहोस्"), QStringLiteral("कमाण्ड प्यालेट"),
                                  QStringLiteral("नयाँ फाइल"), QStringLiteral("नयाँ फोल्डर"),
                                  QStringLiteral("टर्मिनल"), QStringLiteral("रोक्नुहोस्"), QStringLiteral("समस्याहरू")};

} // namespace

class TstIdeMenuBar : public QObject
{
    Q_OBJECT

private slots:
    void menusInOrder();
    void shownShortcuts_data();
    void shownShortcuts();
    void enabledStates_data();
    void enabledStates();
    void terminalCheckMarkFollowsFlag();
    void checkMarkIsPaintedBesideTheIcon();
    void menuIconsFollowTheZoom();
    void itemsCallTheirCallbacks();
    void absentHandlerDisablesItem();
    void noKeysAreBound();
    void aboutDialogShowsVersions();

private:
    // Declared before the theme, which is constructed from it.
    ZoomController m_zoom;
    Theme m_theme{m_zoom};
};

void TstIdeMenuBar::menusInOrder()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    QStringList titles;
    for (const QAction *title : bar.actions())
        titles.append(title->text());
    QCOMPARE(titles, (QStringList{QStringLiteral("फाइल"), QStringLiteral("सम्पादन"), QStringLiteral("दृश्य"),
                                  QStringLiteral("चलाउनुहोस्"), QStringLiteral("सहायता")}));
    // Counts the items of all five menus, separators left out; adding or removing a menu item
    // changes this number.
    QCOMPARE(items(bar).size(), 40);
}

void TstIdeMenuBar::shownShortcuts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("new project") << "नयाँ प्रोजेक्ट" << "Ctrl+Shift+N";
    QTest::newRow("samples: none") << "नमुना प्रोजेक्ट" << "";
    QTest::newRow("new folder: none") << "नयाँ फोल्डर" << "";
    QTest::newRow("about: none") << "IDE बारेमा" << "";
    QTest::newRow("save") << "फाइल सुरक्षित गर्नुहोस्" << "Ctrl+S";
    QTest::newRow("toggle comment") << "टिप्पणी टगल" << "Ctrl+/";
    QTest::newRow("previous tab") << "अघिल्लो ट्याब" << "Ctrl+Shift+Tab";
    // The menu spells out the name of this key instead of showing its character.
    QTest::newRow("terminal") << "टर्मिनल" << "Ctrl+Backquote";
    QTest::newRow("zoom in") << "जुम इन" << "Ctrl+=";
    QTest::newRow("compile") << "कम्पाइल गर्नुहोस्" << "F7";
    QTest::newRow("run in terminal") << "टर्मिनलमा चलाउनुहोस्" << "Ctrl+F5";
    QTest::newRow("stop") << "रोक्नुहोस्" << "Shift+F5";
    QTest::newRow("debug") << "डिबग सुरु गर्नुहोस्" << "F6";
    // Two items show F6, which is why the rows look items up by label and not by key.
    QTest::newRow("continue shows the debug key") << "अगाडि बढ्नुहोस्" << "F6";
    QTest::newRow("step over") << "अर्को लाइन" << "F10";
    QTest::newRow("step into") << "कार्यभित्र पस्नुहोस्" << "F11";
    QTest::newRow("step out") << "कार्यबाट निस्कनुहोस्" << "Shift+F11";
    QTest::newRow("toggle breakpoint") << "ब्रेकपोइन्ट टगल" << "F9";
}

void TstIdeMenuBar::shownShortcuts()
{
    QFETCH(QString, label);
    QFETCH(QString, shortcut);
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    QAction *action = item(bar, label);
    QVERIFY(action);
    QCOMPARE(shortcutOf(action), shortcut);
}

void TstIdeMenuBar::enabledStates_data()
{
    QTest::addColumn<bool>("hasProject");
    QTest::addColumn<bool>("hasActiveFile");
    QTest::addColumn<bool>("debugPaused");
    QTest::addColumn<QStringList>("enabled");

    // The full list of labels is read from a real bar. A new item is therefore expected to be
    // enabled with an active file, unless it is also added to debugPausedOnly.
    QStringList all;
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    for (const QAction *action : items(bar))
        all.append(labelOf(action));

    QTest::newRow("welcome screen") << false << false << false << alwaysEnabled;
    // 7 labels that are always enabled and 7 bound to the project make 14 of the 40 items.
    QStringList workspace = alwaysEnabled + projectBound;
    workspace.sort();
    QTest::newRow("workspace without active file") << true << false << false << workspace;
    all.sort();
    // All but the four debugger items: 40 - 4 = 36 labels.
    QStringList notPaused = all;
    for (const QString &label : debugPausedOnly)
        notPaused.removeOne(label);
    QTest::newRow("workspace with active file") << true << true << false << notPaused;
    QTest::newRow("program paused in the debugger") << true << true << true << all;
}

void TstIdeMenuBar::enabledStates()
{
    QFETCH(bool, hasProject);
    QFETCH(bool, hasActiveFile);
    QFETCH(bool, debugPaused);
    QFETCH(QStringList, enabled);
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    // Set after the bar is built, so the existing items have to follow the change.
    commands->setState({hasProject, hasActiveFile, debugPaused});
    QStringList actual = enabledLabels(bar);
    // Both lists are sorted, so the comparison ignores the order of the menus but still notices a
    // missing or repeated label.
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);
}

void TstIdeMenuBar::terminalCheckMarkFollowsFlag()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    QAction *terminal = item(bar, QStringLiteral("टर्मिनल"));
    QVERIFY(terminal->isCheckable());
    // The flag is switched on without an active file and off with one; the item has to follow in
    // both states.
    commands->setState({true, false});
    commands->setChecked(QStringLiteral("terminal"), true);
    QVERIFY(terminal->isChecked());
    commands->setState({true, true});
    commands->setChecked(QStringLiteral("terminal"), false);
    QVERIFY(!terminal->isChecked());
    // Without a project the item is disabled, and the change of state must not bring the check
    // mark back.
    commands->setState({false, false});
    QVERIFY(!terminal->isChecked());
    QVERIFY(!terminal->isEnabled());
}

namespace {

// How many pixels of the item's leading check column have the accent colour.
int accentInCheckColumn(QMenu *menu, QAction *action, const Theme &theme)
{
    // The whole menu is grabbed, so the item's geometry can be used directly as image coordinates.
    // This holds at a device pixel ratio of 1, where both count the same pixels.
    const QImage image = menu->grab().toImage();
    const QRect row = menu->actionGeometry(action);
    // 26 logical pixels from the item's left edge. The icon column that drawnIconWidth() scans
    // starts at 30, so the icon stays out of this count.
    const QRect column(row.left(), row.top(), theme.px(8 + 16 + 2), row.height());
    int count = 0;
    // bottom() and right() of a QRect lie inside the rectangle, hence <= in both loops.
    for (int y = column.top(); y <= column.bottom(); ++y) {
        for (int x = column.left(); x <= column.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Accepts red from 85 to 163, green from 38 to 116 and blue above 192, which leaves
            // room for smoothed edges. Greys and white fail, as their red is as high as their
            // blue.
            if (std::abs(pixel.red() - 0x7C) < 40 && std::abs(pixel.green() - 0x4D) < 40 && pixel.blue() > 0xC0)
                ++count;
        }
    }
    return count;
}

} // namespace

// The style sheet draws an item's icon in place of its check mark; the
// check mark of "टर्मिनल" has a column of its own before the icon.
void TstIdeMenuBar::checkMarkIsPaintedBesideTheIcon()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    QWidget window;
    auto *bar = new IdeMenuBar(m_theme, *commands, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *terminal = item(*bar, QStringLiteral("टर्मिनल"));
    // The third title is the view menu, which relies on the order that menusInOrder() checks.
    QMenu *view = bar->actions().at(2)->menu();
    commands->setState({true, false});
    commands->setChecked(QStringLiteral("terminal"), true);
    view->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // More than a few pixels are asked for, so that a stray smoothed edge does not pass for a
    // check mark.
    QVERIFY(accentInCheckColumn(view, terminal, m_theme) > 10);
    commands->setChecked(QStringLiteral("terminal"), false);
    // The menu is still open here: the mark has to go from a menu on screen, and the icon beside
    // it must not be counted as one.
    QCOMPARE(accentInCheckColumn(view, terminal, m_theme), 0);
    view->hide();
}

namespace {

// How wide the icon of the item is drawn: the bright pixels in the icon's
// column, between the check mark's column and the label.
int drawnIconWidth(QMenu *menu, QAction *action, const Theme &theme)
{
    // Only the item's own rectangle is grabbed, so x counts from its left edge, unlike in
    // accentInCheckColumn().
    const QImage image = menu->grab(menu->actionGeometry(action)).toImage();
    // Starting values that the first bright pixel replaces on both sides. If none is found the
    // result is minus the image width, which fails the caller's check for more than 4.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        // At zoom 1.0 this scans x from 30 to 45, at 2.0 from 60 to 91, so the measured width can
        // never exceed the icon's column.
        for (int x = theme.px(8 + 16 + 6); x < theme.px(8 + 16 + 6 + 16); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Bright and nearly grey: red above 144 and blue within 23 of it. An icon in a strong
            // colour would not be measured.
            if (pixel.red() > 0x90 && std::abs(pixel.red() - pixel.blue()) < 24) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

} // namespace

// The icons are drawn at 16 logical pixels: twice as large at zoom 2.0. The
// application's style sheet is on, as in the IDE: under it the menu once drew
// every icon at the style's own small size.
void TstIdeMenuBar::menuIconsFollowTheZoom()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    // This theme puts its style sheet on the whole application, so the sheet is cleared again
    // below.
    Theme appTheme(m_zoom, true);
    QWidget window;
    auto *bar = new IdeMenuBar(appTheme, *commands, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu *view = bar->actions().at(2)->menu();
    QAction *zoomIn = item(*bar, QStringLiteral("जुम इन"));
    view->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const int atOne = drawnIconWidth(view, zoomIn, appTheme);
    view->hide();
    // Changed while the menu is closed; opening it again gives a layout at the new zoom.
    m_zoom.setValue(2.0);
    view->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const int atTwo = drawnIconWidth(view, zoomIn, appTheme);
    view->hide();
    // Zoom and style sheet are restored before the final check, because a failing QVERIFY2 returns
    // at once and would leave both to the tests that follow.
    m_zoom.reset();
    qApp->setStyleSheet(QString());
    // Asks for 1.7 times the width instead of 2, leaving room for rounding and smoothed edges: 10
    // px at 1.0 needs at least 17 px at 2.0.
    QVERIFY2(atOne > 4 && atTwo >= atOne * 17 / 10, qPrintable(QStringLiteral("%1 px at 1.0, %2 px at 2.0").arg(atOne).arg(atTwo)));
}

void TstIdeMenuBar::itemsCallTheirCallbacks()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    IdeMenuBar bar(m_theme, *commands);
    // With a project and an active file the items used below are enabled; trigger() does nothing
    // on a disabled action.
    commands->setState({true, true});
    item(bar, QStringLiteral("बदल्नुहोस्"))->trigger();
    item(bar, QStringLiteral("अर्को ट्याब"))->trigger();
    item(bar, QStringLiteral("नयाँ फोल्डर"))->trigger();
    item(bar, QStringLiteral("जुम रिसेट"))->trigger();
    item(bar, QStringLiteral("रोक्नुहोस्"))->trigger();
    item(bar, QStringLiteral("टर्मिनलमा चलाउनुहोस्"))->trigger();
    // The ids must come in the order of the triggers, each once.
    QCOMPARE(ran, (QStringList{QStringLiteral("replace"), QStringLiteral("next_tab"), QStringLiteral("new_folder"),
                               QStringLiteral("zoom_reset"), QStringLiteral("stop"), QStringLiteral("run_in_terminal")}));
}

void TstIdeMenuBar::absentHandlerDisablesItem()
{
    QStringList ran;
    const auto commands = recordingCommands(ran);
    // An empty handler counts as none. "about" is otherwise enabled in every state and "save" with
    // an active file, so the state set below cannot be what disables them.
    commands->setHandler(QStringLiteral("about"), nullptr);
    commands->setHandler(QStringLiteral("save"), nullptr);
    IdeMenuBar bar(m_theme, *commands);
    commands->setState({true, true});
    QVERIFY(!item(bar, QStringLiteral("IDE बारेमा"))->isEnabled());
    QVERIFY(!item(bar, QStringLiteral("फाइल सुरक्षित गर्नुहोस्"))->isEnabled());
    // An item that kept its handler is still enabled, so the bar is not disabled as a whole.
    QVERIFY(item(bar, QStringLiteral("फाइल खोल्नुहोस्"))->isEnabled());
}

void TstIdeMenuBar::noKeysAreBound()
{
    QStringList ran;
    QWidget window;
    const auto commands = recordingCommands(ran);
    auto *bar = new IdeMenuBar(m_theme, *commands, &window);
    commands->setState({true, true});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The keys appear in the menu only as text after the tab. Binding them is the job of
    // bindKeys() in the registry, which this test does not call.
    for (const QAction *action : items(*bar))
        QVERIFY(action->shortcut().isEmpty());
    // Both commands are enabled and have handlers, so a key bound by the bar would be recorded.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(ran.isEmpty());
}

void TstIdeMenuBar::aboutDialogShowsVersions()
{
    QWidget window;
    window.show();
    // Opened twice, to show that a closed dialog does not stand in the way of the next one.
    for (int opening = 0; opening < 2; ++opening) {
        // Has to return while the dialog is still open, since the test itself presses the close
        // button.
        showIdeAboutDialog(&window, m_theme);
        auto *dialog = window.findChild<AboutDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("तार्विक IDE")));
        QVERIFY(texts.contains(QStringLiteral("संस्करण 0.3.0")));
        QVERIFY(texts.contains(QStringLiteral("भाषा संस्करण: 0.3.0")));
        QVERIFY(texts.contains(QStringLiteral("Tarvik Programming Language")));
        auto *close = dialog->findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("बन्द"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Waits until the dialog is gone from the window and not just hidden; otherwise the second
        // round could find the old one.
        QTRY_VERIFY(!window.findChild<AboutDialog *>());
    }
}

QTEST_MAIN(TstIdeMenuBar)
#include "tst_ide_menu_bar.moc"
