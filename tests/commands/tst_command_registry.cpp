/*
 * Tests that keys sent to a focused text field reach the handlers of a CommandRegistry filled from
 * ide_commands::all(). The key tests share one order: set the handlers, bind the keys to the scope
 * widget of a KeyScope, show its window, then send keys and look at what the handlers recorded.
 * The last test needs no window and checks the command ids for duplicates.
 */
#include "features/commands/command_registry.h"
#include "features/commands/ide_commands.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

class TstCommandRegistry : public QObject
{
    Q_OBJECT

private slots:
    void keysRunTheirCommandFromAFocusedField_data();
    void keysRunTheirCommandFromAFocusedField();
    void commandsWithoutHandlerBindNoKeys();
    void keysRunEvenWhereTheMenuItemIsDisabled();
    void everyCommandHasAUniqueId();
};

namespace {

// A window with a focused text field inside the scope the registry binds to.
struct KeyScope
{
    // Owns the two widgets below as its children. The declaration order matters, since each
    // initializer uses the member before it.
    QWidget window;
    QWidget *scope = new QWidget(&window);
    QLineEdit *field = new QLineEdit(scope);

    KeyScope()
    {
        (new QVBoxLayout(&window))->addWidget(scope);
        (new QVBoxLayout(scope))->addWidget(field);
    }

    bool show()
    {
        window.show();
        field->setFocus();
        // Shortcuts need an active window, so keys are sent only after this; false means the wait
        // timed out, which the callers verify.
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

void TstCommandRegistry::keysRunTheirCommandFromAFocusedField_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("save") << "save" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("run") << "run" << QKeySequence(Qt::Key_F5);
    // Qt reports Tab pressed with Shift as Key_Backtab, so this is the key that a real
    // Ctrl+Shift+Tab delivers.
    QTest::newRow("previous tab through Backtab") << "previous_tab"
                                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    QTest::newRow("terminal") << "terminal" << QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft);
}

void TstCommandRegistry::keysRunTheirCommandFromAFocusedField()
{
    QFETCH(QString, id);
    QFETCH(QKeySequence, keys);
    QStringList ran;
    CommandRegistry commands(ide_commands::all());
    // Every command gets a handler, so a key that ran a wrong or a second command would show up in
    // the list. The id is copied into the lambda because the handler outlives the loop variable.
    for (const CommandDefinition &definition : commands.definitions())
        commands.setHandler(definition.id, [&ran, id = definition.id] { ran.append(id); });
    KeyScope scope;
    commands.bindKeys(scope.scope);
    QVERIFY(scope.show());
    QTest::keySequence(scope.field, keys);
    QCOMPARE(ran, QStringList{id});
    // The field has the focus, so a key that was also typed as text would leave a character here.
    QVERIFY(scope.field->text().isEmpty());
}

void TstCommandRegistry::commandsWithoutHandlerBindNoKeys()
{
    QStringList ran;
    CommandRegistry commands(ide_commands::all());
    // With a single handler set, Ctrl+S must do nothing, while Ctrl+O shows that keys do arrive.
    commands.setHandler(QStringLiteral("open_project"), [&ran] { ran.append(QStringLiteral("open_project")); });
    KeyScope scope;
    commands.bindKeys(scope.scope);
    QVERIFY(scope.show());
    QTest::keyClick(scope.field, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(scope.field, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(ran, QStringList{QStringLiteral("open_project")});
}

// A command that cannot act decides on its own what to say, so its keys reach
// it even while its menu item is grey.
void TstCommandRegistry::keysRunEvenWhereTheMenuItemIsDisabled()
{
    int saves = 0;
    CommandRegistry commands(ide_commands::all());
    commands.setHandler(QStringLiteral("save"), [&saves] { ++saves; });
    // A project is open but no file is active, which disables the save item.
    commands.setState({true, false});
    QVERIFY(!commands.action(QStringLiteral("save"))->isEnabled());
    KeyScope scope;
    commands.bindKeys(scope.scope);
    QVERIFY(scope.show());
    QTest::keyClick(scope.field, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
    // Switching the state back shows that the item was disabled by the missing file and not by its
    // handler.
    commands.setState({true, true});
    QVERIFY(commands.action(QStringLiteral("save"))->isEnabled());
}

void TstCommandRegistry::everyCommandHasAUniqueId()
{
    QSet<QString> ids;
    for (const CommandDefinition &definition : ide_commands::all()) {
        // Looked up before inserting, so the failure message names the repeated id.
        QVERIFY2(!ids.contains(definition.id), qPrintable(definition.id));
        ids.insert(definition.id);
    }
}

QTEST_MAIN(TstCommandRegistry)
#include "tst_command_registry.moc"
