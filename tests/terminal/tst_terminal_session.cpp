/*
 * Checks a TerminalSession on its own, without a manager or panel: its lines, its command history
 * with up and down navigation, and what disposing it does. The history runs from newest to oldest,
 * and navigation keeps a position in it along with the text typed before the first step up. Most
 * tests simply call methods and compare results; ending a process and the deferred scroll request
 * also need the event loop. Ids and folders are passed in by the tests, and most of the folders
 * are mere strings.
 */
#include "features/terminal/terminal_session.h"

#include "core/colors.h"
#include "core/platform.h"

#include "process_probe.h"

#include <QSignalSpy>
#include <QTest>


namespace {

using Steps = QList<std::pair<QString, std::optional<QString>>>;

} // namespace

class TstTerminalSession : public QObject
{
    Q_OBJECT

private slots:
    void linesAreAddedInOrderAndNotify()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        QSignalSpy changed(&session, &TerminalSession::changed);
        session.addLine(QStringLiteral("one"), colors::text);
        const QString streamed = QStringLiteral("two three");
        // The views point into streamed, which is a named variable so that its text outlives the
        // call. first(3) is "two" and sliced(4) is "three", which skips the space at index 3.
        session.addLines({QStringView(streamed).first(3), QStringView(streamed).sliced(4)}, colors::errorText);
        QCOMPARE(session.lines(), (QList<TerminalLine>{{QStringLiteral("one"), colors::text},
                                                       {QStringLiteral("two"), colors::errorText},
                                                       {QStringLiteral("three"), colors::errorText}}));
        // A batch counts as one change however many lines it holds: one signal for addLine() and
        // one for addLines().
        QCOMPARE(changed.size(), 2);
    }

    void clearKeepsFolderHistoryAndInput()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        session.addLine(QStringLiteral("x"), colors::text);
        session.recordHistory(QStringLiteral("ls"));
        session.setCurrentDir(QStringLiteral("/tmp"));
        session.setInput(QStringLiteral("typed"), 5);
        // Attached after the setup, so the single signal counted below is the one from clear().
        QSignalSpy changed(&session, &TerminalSession::changed);
        session.clear();
        QCOMPARE(session.lineCount(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(session.history(), QStringList{QStringLiteral("ls")});
        QCOMPARE(session.currentDir(), QStringLiteral("/tmp"));
        QCOMPARE(session.input(), QStringLiteral("typed"));
    }

    void disposedSessionIgnoresMutators()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        session.addLine(QStringLiteral("kept"), colors::text);
        session.dispose();
        // Attached after dispose(), so only signals from the ignored calls would be counted.
        QSignalSpy changed(&session, &TerminalSession::changed);
        session.addLine(QStringLiteral("late"), colors::text);
        session.clear();
        session.setCurrentDir(QStringLiteral("/elsewhere"));
        session.scrollToBottom();
        // Disposing does not empty the session: the earlier line stays, and neither "late" nor
        // clear() has any effect.
        QCOMPARE(session.lineCount(), 1);
        QCOMPARE(session.currentDir(), QStringLiteral("/home"));
        QVERIFY(changed.isEmpty());
    }

    void recordHistory_data()
    {
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("immediate repeat stored once")
            << QStringList{"dir", "dir"} << QStringList{"dir"};
        QTest::newRow("repeat after another command stored again")
            << QStringList{"dir", "cls", "dir"} << QStringList{"dir", "cls", "dir"};
        // Only the outer spaces go; the one inside the command stays.
        QTest::newRow("trimmed") << QStringList{"  dir /w  "} << QStringList{"dir /w"};
        QTest::newRow("blank ignored") << QStringList{"dir", "   ", ""} << QStringList{"dir"};
    }

    void recordHistory()
    {
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, history);
        TerminalSession session(1, QStringLiteral("/home"));
        for (const QString &command : recorded)
            session.recordHistory(command);
        QCOMPARE(session.history(), history);
    }

    void historyKeepsTheNewestHundred()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        // One command more than the limit. The newest, "echo 101", comes first, and "echo 1" has
        // dropped off the end, which leaves "echo 2" as the last.
        for (int i = 1; i <= 101; ++i)
            session.recordHistory(QStringLiteral("echo %1").arg(i));
        QCOMPARE(session.history().size(), TerminalSession::historyLimit);
        QCOMPARE(session.history().first(), QStringLiteral("echo 101"));
        QCOMPARE(session.history().last(), QStringLiteral("echo 2"));
    }

    // Each step is "up:<input>" or "down"; the expected value is what the call returns.
    void navigation_data()
    {
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<Steps>("steps");

        // The first step up saves "ab". No value comes back at the oldest entry, and the position
        // stays there, so the way down passes "dir" and ends with the saved "ab". One more step
        // down has nowhere to go.
        QTest::newRow("up through two entries and back down to the typed text")
            << QStringList{"cls", "dir"}
            << Steps{{"up:ab", "dir"}, {"up:dir", "cls"}, {"up:cls", std::nullopt},
                     {"down", "dir"}, {"down", "ab"}, {"down", std::nullopt}};
        // The two "dir" entries are not next to each other, so both are visited. The step from the
        // older one finds nothing further up.
        QTest::newRow("equal neighbours are skipped only on the way up")
            << QStringList{"dir", "cls", "dir"}
            << Steps{{"up:", "dir"}, {"up:dir", "cls"}, {"up:cls", "dir"}, {"up:dir", std::nullopt}};
        // An entry equal to the current input is passed over, since recalling it would change
        // nothing visible. Here that leaves nothing to return.
        QTest::newRow("the only entry equals the input") << QStringList{"dir"} << Steps{{"up:dir", std::nullopt}};
        QTest::newRow("empty history") << QStringList{} << Steps{{"up:x", std::nullopt}, {"down", std::nullopt}};
        // Without a step up first there is no saved text to go back to.
        QTest::newRow("down without navigating") << QStringList{"dir"} << Steps{{"down", std::nullopt}};
    }

    void navigation()
    {
        QFETCH(QStringList, recorded);
        QFETCH(Steps, steps);
        TerminalSession session(1, QStringLiteral("/home"));
        for (const QString &command : recorded)
            session.recordHistory(command);
        for (const auto &[step, expected] : steps) {
            // mid(3) cuts off "up:" and leaves the current input, which may be empty, as in "up:".
            const std::optional<QString> got = step == QLatin1String("down")
                                                   ? session.historyDown()
                                                   : session.historyUp(step.mid(3));
            QCOMPARE(got, expected);
        }
    }

    void reExecutingTheRecalledNewestKeepsNavigation()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        session.recordHistory(QStringLiteral("cls"));
        session.recordHistory(QStringLiteral("dir"));
        QCOMPARE(session.historyUp(QString()), std::optional<QString>(QStringLiteral("dir")));
        // Sending the recalled command again adds no entry, because it equals the newest one. The
        // next step up therefore goes on to "cls" and does not offer "dir" a second time.
        session.recordHistory(QStringLiteral("dir"));
        QCOMPARE(session.history(), (QStringList{QStringLiteral("dir"), QStringLiteral("cls")}));
        QCOMPARE(session.historyUp(QStringLiteral("dir")), std::optional<QString>(QStringLiteral("cls")));
    }

    void recordingANewCommandResetsNavigation()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        session.recordHistory(QStringLiteral("cls"));
        session.recordHistory(QStringLiteral("dir"));
        session.historyUp(QStringLiteral("x"));
        session.historyUp(QStringLiteral("dir"));
        session.recordHistory(QStringLiteral("ls"));
        // The two steps up had reached "cls". Recording "ls" ends that walk, so there is no way
        // down, and the next step up starts from the new newest entry.
        QCOMPARE(session.historyDown(), std::nullopt);
        QCOMPARE(session.historyUp(QString()), std::optional<QString>(QStringLiteral("ls")));
    }

    void disposeKillsTheTrackedProcessTree()
    {
        TerminalSession session(1, QStringLiteral("/"));
        QProcess process;
        process.setProgram(platform::shellProgram());
        // The shell's child would outlive a kill of the shell alone.
        process.setArguments(platform::shellArguments(QStringLiteral("sleep 100 & echo $!; wait")));
        // This sets up how the process will be started, so it has to come before start(). The
        // session can then end the shell together with its child.
        platform::prepareProcessGroup(process);
        process.start();
        // The line holds the child's process id, printed by echo $!. Waiting in the event loop
        // lets the process deliver its output.
        QVERIFY(QTest::qWaitFor([&] { return process.canReadLine(); }, 10000));
        const qint64 child = process.readLine().trimmed().toInt();
        QVERIFY(child > 0);
        session.setProcess(&process);

        session.dispose();
        // The session lets go of the process at once, while the shell and its child may take a
        // moment to end. Those two are therefore waited for.
        QVERIFY(!session.process());
        QVERIFY(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !processIsAlive(child); }, 10000));
    }

    void scrollToBottomIsDeferred()
    {
        TerminalSession session(1, QStringLiteral("/home"));
        QSignalSpy requested(&session, &TerminalSession::scrollToBottomRequested);
        session.scrollToBottom();
        // Nothing is emitted during the call itself; the signal comes once the event loop runs,
        // which wait() does for up to five seconds.
        QVERIFY(requested.isEmpty());
        QVERIFY(requested.wait(5000));
    }
};

// Processes and deferred signals need an event loop but no windows, so the application without a
// GUI is enough.
QTEST_GUILESS_MAIN(TstTerminalSession)
#include "tst_terminal_session.moc"
