/*
 * Types through a line edit on which TabKeeper is installed and checks which keys it holds back.
 * Each test builds a fresh window of two fields and waits until it is active, so that the keyboard
 * focus is real, before it sends keys to the first field. Plain Tab and Shift+Tab must leave the
 * focus where it is, while Ctrl+Tab must still set off a shortcut of the window.
 */
#include "core/tab_keeper.h"

#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

class TstTabKeeper : public QObject
{
    Q_OBJECT

private slots:
    void tabStaysInTheField_data();
    void tabStaysInTheField();
    void ctrlTabStillReachesTheWindowsShortcut();
};

namespace {

// A window of two fields, the first one keeping its Tab.
struct TwoFields
{
    QWidget window;
    QLineEdit *kept = new QLineEdit(&window);
    QLineEdit *next = new QLineEdit(&window);

    TwoFields()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(kept);
        column->addWidget(next);
        TabKeeper::install(kept);
        window.show();
        kept->setFocus();
    }
};

} // namespace

void TstTabKeeper::tabStaysInTheField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
}

void TstTabKeeper::tabStaysInTheField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TwoFields fields;
    QVERIFY(QTest::qWaitForWindowActive(&fields.window));
    QTest::keyClicks(fields.kept, QStringLiteral("ab"));
    QTest::keyClick(fields.kept, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The letter goes to whichever widget has the focus now. Had Tab moved the focus, "c" would
    // land in the second field and the texts would be "ab" and "c".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
    QCOMPARE(fields.kept->text(), QStringLiteral("abc"));
    QCOMPARE(fields.next->text(), QString());
}

void TstTabKeeper::ctrlTabStillReachesTheWindowsShortcut()
{
    TwoFields fields;
    QVERIFY(QTest::qWaitForWindowActive(&fields.window));
    QShortcut cycle(QKeySequence(Qt::CTRL | Qt::Key_Tab), &fields.window);
    QSignalSpy activated(&cycle, &QShortcut::activated);
    QTest::keyClick(fields.kept, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(activated.count(), 1);
}

QTEST_MAIN(TstTabKeeper)
#include "tst_tab_keeper.moc"
