/*
 * Builds an IdeMenuBar whose callbacks write their names into a list, then inspects its items as
 * plain QActions: titles, shown shortcuts, enabled and checked states, and which callback a
 * trigger runs. Items are looked up by their Nepali label, so changing a label in the menu bar
 * breaks the lookups here. What is enabled depends on two things together, the state given to
 * setState() and whether the item has a callback. The last test leaves the menus and opens the
 * about dialog twice on a real window.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/editor/about_dialog.h"
#include "features/editor/ide_menu_bar.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Every callback set; each records the label of the item that ran it.
IdeMenuBarCallbacks recordingCallbacks(QStringList &ran)
{
    IdeMenuBarCallbacks c;
    // Each recorder keeps a reference to the caller's list and the bare pointer to its name. The
    // list must therefore outlive the menu bar, and the names must be string literals, which live
    // as long as the program.
    const auto record = [&ran](const char *name) { return [&ran, name] { ran.append(QString::fromLatin1(name)); }; };
    c.onNewProject = record("newProject");
    c.onOpenProject = record("openProject");
    c.onOpenSamples = record("openSamples");
    c.onQuickOpen = record("quickOpen");
    c.onCommandPalette = record("commandPalette");
    c.onNewFile = record("newFile");
    c.onNewFolder = record("newFolder");
    c.onSave = record("save");
    c.onRun = record("run");
    c.onCompile = record("compile");
    c.onToggleTerminal = record("toggleTerminal");
    c.onFind = record("find");
    c.onReplace = record("replace");
    c.onUndo = record("undo");
    c.onRedo = record("redo");
    c.onCut = record("cut");
    c.onCopy = record("copy");
    c.onPaste = record("paste");
    c.onSelectAll = record("selectAll");
    c.onToggleComment = record("toggleComment");
    c.onGoToLine = record("goToLine");
    c.onCloseTab = record("closeTab");
    c.onNextTab = record("nextTab");
    c.onPreviousTab = record("previousTab");
    c.onZoomIn = record("zoomIn");
    c.onZoomOut = record("zoomOut");
    c.onZoomReset = record("zoomReset");
    c.onAbout = record("about");
    c.onStop = record("stop");
    c.onRunInTerminal = record("runInTerminal");
    return c;
}

QList<QAction *> items(const IdeMenuBar &bar)
{
    // Flattens the menus in display order. Each top-level action is expected to carry a menu,
    // since it is followed without a check; separators are dropped so that counts and labels cover
    // real items alone.
    QList<QAction *> result;
    for (QAction *title : bar.actions()) {
        for (QAction *action : title->menu()->actions()) {
            if (!action->isSeparator())
                result.append(action);
        }
    }
    return result;
}

QString labelOf(const QAction *action)
{
    // An item's text holds its label and its shortcut with a tab between them. Section 0 is the
    // label, and the whole text if there is no tab.
    return action->text().section(u'\t', 0, 0);
}

QString shortcutOf(const QAction *action)
{
    // Takes whatever follows the first tab, which is an empty string for an item that shows no
    // shortcut.
    return action->text().section(u'\t', 1);
}

QAction *item(const IdeMenuBar &bar, const QString &label)
{
    // The whole label has to match, not a part of it: the terminal label is also the beginning of
    // the label for running in the terminal.
    for (QAction *action : items(bar)) {
        if (labelOf(action) == label)
            return action;
    }
    return nullptr;
}

QStringList enabledLabels(const IdeMenuBar &bar)
{
    QStringList result;
    for (const QAction *action : items(bar)) {
        if (action->isEnabled())
            result.append(labelOf(action));
    }
    return result;
}

// These seven items need neither a project nor an active file, so they are the complete set
// expected on the welcome screen.
const QStringList alwaysEnabled = {
    QStringLiteral("नयाँ प्रोजेक्ट"), QStringLiteral("प्रोजेक्ट खोल्नुहोस्"), QStringLiteral("नमुना प्रोजेक्ट"),
    QStringLiteral("जुम इन"),       QStringLiteral("जुम आउट"),           QStringLiteral("जुम रिसेट"),
    QStringLiteral("IDE बारेमा")};

// These six become available once a project is open, even without an active file. The other 17 of
// the 30 items need the file as well. A new menu item that works without a file has to be added to
// one of these two lists.
const QStringList projectBound = {QStringLiteral("फाइल खोल्नुहोस्"), QStringLiteral("कमाण्ड प्यालेट"),
                                  QStringLiteral("नयाँ फाइल"), QStringLiteral("नयाँ फोल्डर"),
                                  QStringLiteral("टर्मिनल"), QStringLiteral("रोक्नुहोस्")};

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
    void itemsCallTheirCallbacks();
    void absentCallbackDisablesItem();
    void noKeysAreBound();
    void aboutDialogShowsVersions();

private:
    // The theme is initialised from the zoom controller, so this member has to stay declared
    // before it.
    ZoomController m_zoom;
    Theme m_theme{m_zoom};
};

void TstIdeMenuBar::menusInOrder()
{
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    QStringList titles;
    for (const QAction *title : bar.actions())
        titles.append(title->text());
    QCOMPARE(titles, (QStringList{QStringLiteral("फाइल"), QStringLiteral("सम्पादन"), QStringLiteral("दृश्य"),
                                  QStringLiteral("चलाउनुहोस्"), QStringLiteral("सहायता")}));
    // Thirty is also the number of callbacks set above, so the items and the callbacks match in
    // number.
    QCOMPARE(items(bar).size(), 30);
}

void TstIdeMenuBar::shownShortcuts_data()
{
    // Labels not found in the menus fail the lookup in the test; an empty shortcut means that the
    // item's text carries none.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("new project") << "नयाँ प्रोजेक्ट" << "Ctrl+Shift+N";
    QTest::newRow("samples: none") << "नमुना प्रोजेक्ट" << "";
    QTest::newRow("new folder: none") << "नयाँ फोल्डर" << "";
    QTest::newRow("about: none") << "IDE बारेमा" << "";
    QTest::newRow("save") << "फाइल सुरक्षित गर्नुहोस्" << "Ctrl+S";
    QTest::newRow("toggle comment") << "टिप्पणी टगल" << "Ctrl+/";
    QTest::newRow("previous tab") << "अघिल्लो ट्याब" << "Ctrl+Shift+Tab";
    QTest::newRow("terminal") << "टर्मिनल" << "Ctrl+Backquote";
    QTest::newRow("zoom in") << "जुम इन" << "Ctrl+=";
    QTest::newRow("compile") << "कम्पाइल गर्नुहोस्" << "F7";
    QTest::newRow("run in terminal") << "टर्मिनलमा चलाउनुहोस्" << "Ctrl+F5";
    QTest::newRow("stop") << "रोक्नुहोस्" << "Shift+F5";
}

void TstIdeMenuBar::shownShortcuts()
{
    QFETCH(QString, label);
    QFETCH(QString, shortcut);
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    QAction *action = item(bar, label);
    QVERIFY(action);
    QCOMPARE(shortcutOf(action), shortcut);
}

void TstIdeMenuBar::enabledStates_data()
{
    QTest::addColumn<bool>("hasProject");
    QTest::addColumn<bool>("hasActiveFile");
    QTest::addColumn<QStringList>("enabled");

    // The full list is read from a menu bar and not written out, so the last row states that with
    // a project and an active file no item stays disabled.
    QStringList all;
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    for (const QAction *action : items(bar))
        all.append(labelOf(action));

    QTest::newRow("welcome screen") << false << false << alwaysEnabled;
    QStringList workspace = alwaysEnabled + projectBound;
    // Sorting is needed because the two lists are joined by kind, not in menu order. The test
    // sorts both sides again, so only the set of labels counts.
    workspace.sort();
    QTest::newRow("workspace without active file") << true << false << workspace;
    all.sort();
    QTest::newRow("workspace with active file") << true << true << all;
}

void TstIdeMenuBar::enabledStates()
{
    QFETCH(bool, hasProject);
    QFETCH(bool, hasActiveFile);
    QFETCH(QStringList, enabled);
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    // The flags are project, active file and terminal shown, in that order. The last is false here
    // because it concerns the check mark.
    bar.setState({hasProject, hasActiveFile, false});
    QStringList actual = enabledLabels(bar);
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);
}

void TstIdeMenuBar::terminalCheckMarkFollowsFlag()
{
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    QAction *terminal = item(bar, QStringLiteral("टर्मिनल"));
    QVERIFY(terminal->isCheckable());
    // The check mark is tried without and with an active file, since it must follow the third flag
    // alone. In the last state the item is unchecked and also disabled, because no project is
    // open.
    bar.setState({true, false, true});
    QVERIFY(terminal->isChecked());
    bar.setState({true, true, false});
    QVERIFY(!terminal->isChecked());
    bar.setState({false, false, false});
    QVERIFY(!terminal->isChecked());
    QVERIFY(!terminal->isEnabled());
}

void TstIdeMenuBar::itemsCallTheirCallbacks()
{
    QStringList ran;
    IdeMenuBar bar(m_theme, recordingCallbacks(ran));
    // QAction::trigger() does nothing on a disabled action, so the state must first enable the
    // items used below.
    bar.setState({true, true, false});
    item(bar, QStringLiteral("बदल्नुहोस्"))->trigger();
    item(bar, QStringLiteral("अर्को ट्याब"))->trigger();
    item(bar, QStringLiteral("नयाँ फोल्डर"))->trigger();
    item(bar, QStringLiteral("जुम रिसेट"))->trigger();
    item(bar, QStringLiteral("रोक्नुहोस्"))->trigger();
    item(bar, QStringLiteral("टर्मिनलमा चलाउनुहोस्"))->trigger();
    // Comparing the whole list shows that each trigger ran its own callback exactly once, in
    // order, and no other.
    QCOMPARE(ran, (QStringList{QStringLiteral("replace"), QStringLiteral("nextTab"), QStringLiteral("newFolder"),
                               QStringLiteral("zoomReset"), QStringLiteral("stop"), QStringLiteral("runInTerminal")}));
}

void TstIdeMenuBar::absentCallbackDisablesItem()
{
    QStringList ran;
    IdeMenuBarCallbacks callbacks = recordingCallbacks(ran);
    // The callbacks are removed before the bar is built. With all three flags set, the state gives
    // no reason to disable anything, so a disabled item can be put down to its missing callback.
    callbacks.onAbout = nullptr;
    callbacks.onSave = nullptr;
    IdeMenuBar bar(m_theme, callbacks);
    bar.setState({true, true, true});
    QVERIFY(!item(bar, QStringLiteral("IDE बारेमा"))->isEnabled());
    QVERIFY(!item(bar, QStringLiteral("फाइल सुरक्षित गर्नुहोस्"))->isEnabled());
    // An item that kept its callback stays enabled, so one gap does not affect the others.
    QVERIFY(item(bar, QStringLiteral("फाइल खोल्नुहोस्"))->isEnabled());
}

void TstIdeMenuBar::noKeysAreBound()
{
    QStringList ran;
    QWidget window;
    // The window owns the bar and deletes it. The list is declared before the window, so it is
    // still there when the bar goes.
    auto *bar = new IdeMenuBar(m_theme, recordingCallbacks(ran), &window);
    bar->setState({true, true, true});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The shortcuts are mere text in the labels. If the actions also bound them, a key press in
    // the window could run a menu callback.
    for (const QAction *action : items(*bar))
        QVERIFY(action->shortcut().isEmpty());
    // All items are enabled and the window is exposed, so an empty list after these presses means
    // that no key reached a callback.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(ran.isEmpty());
}

void TstIdeMenuBar::aboutDialogShowsVersions()
{
    QWidget window;
    window.show();
    // The second round shows that the dialog can be opened again after it was closed. The call has
    // to return while the dialog is open, as the checks run after it.
    for (int opening = 0; opening < 2; ++opening) {
        showIdeAboutDialog(&window, m_theme);
        auto *dialog = window.findChild<AboutDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text());
        // The versions are written out here, so these texts must be changed together with the
        // version numbers the dialog shows.
        QVERIFY(texts.contains(QStringLiteral("तार्विक IDE")));
        QVERIFY(texts.contains(QStringLiteral("संस्करण 0.3.0")));
        QVERIFY(texts.contains(QStringLiteral("भाषा संस्करण: 0.3.0")));
        QVERIFY(texts.contains(QStringLiteral("Tarvik Programming Language")));
        auto *close = dialog->findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("बन्द"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing has to delete the dialog and not just hide it, or it would still be found as a
        // child of the window. The check is retried while events run, because deletion may be
        // deferred.
        QTRY_VERIFY(!window.findChild<AboutDialog *>());
    }
}

QTEST_MAIN(TstIdeMenuBar)
#include "tst_ide_menu_bar.moc"
