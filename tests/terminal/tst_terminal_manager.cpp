/*
 * Checks how a TerminalManager keeps its ordered sessions and the index of the active one in step
 * while sessions are created, activated, closed and disposed. Each test builds its own manager on
 * the stack, so ids start from 1 again. A spy on changed is attached just before the calls that
 * are to be counted, which keeps setup signals out. Closing has two stages, the session being
 * disposed at once and its object going later, so the closing tests look at a session through
 * QPointer.
 */
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_session.h"

#include <QSignalSpy>
#include <QTest>

class TstTerminalManager : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        TerminalManager manager;
        QCOMPARE(manager.activeIndex(), -1);
        QVERIFY(!manager.active());
        QVERIFY(manager.sessions().isEmpty());
    }

    void createAppendsActivatesAndNotifies()
    {
        TerminalManager manager;
        QSignalSpy changed(&manager, &TerminalManager::changed);
        TerminalSession *first = manager.create(QStringLiteral("/one"));
        TerminalSession *second = manager.create(QStringLiteral("/two"));
        // One signal for each create(), although a call both appends and activates.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(manager.sessions(), (QList<TerminalSession *>{first, second}));
        QCOMPARE(manager.activeIndex(), 1);
        QCOMPARE(manager.active(), second);
        QCOMPARE(second->homeDir(), QStringLiteral("/two"));
        QCOMPARE(second->currentDir(), QStringLiteral("/two"));
        QCOMPARE(second->title(), TerminalSession::defaultTitle);
    }

    void idsAreNeverReused()
    {
        TerminalManager manager;
        QCOMPARE(manager.create(QStringLiteral("/a"))->id(), 1);
        QCOMPARE(manager.create(QStringLiteral("/b"))->id(), 2);
        // After the first close the second session slides down to index 0, so the same call closes
        // it too. The next id is still 3: it depends neither on the list size nor on the list
        // having been emptied.
        manager.close(0);
        manager.close(0);   // the last one too
        QVERIFY(manager.sessions().isEmpty());
        QCOMPARE(manager.create(QStringLiteral("/c"))->id(), 3);
    }

    void sessionsIsACopy()
    {
        TerminalManager manager;
        manager.create(QStringLiteral("/a"));
        // The caller may keep this list while the manager changes. The copy covers the list only;
        // its elements point to the manager's own sessions.
        const QList<TerminalSession *> taken = manager.sessions();
        manager.create(QStringLiteral("/b"));
        QCOMPARE(taken.size(), 1);
    }

    void activateIgnoresOutOfRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // With two sessions the valid indexes are 0 and 1, so 2 is the first one past the end.
        QTest::newRow("past the end") << 2;
    }

    void activateIgnoresOutOfRange()
    {
        QFETCH(int, index);
        TerminalManager manager;
        manager.create(QStringLiteral("/a"));
        manager.create(QStringLiteral("/b"));
        QSignalSpy changed(&manager, &TerminalManager::changed);
        manager.activate(index);
        // create() left the second session active, so an ignored call must leave 1 here. The valid
        // activate(0) that follows shows that the spy does record a real change.
        QCOMPARE(manager.activeIndex(), 1);
        QVERIFY(changed.isEmpty());
        manager.activate(0);
        QCOMPARE(manager.activeIndex(), 0);
        QCOMPARE(changed.size(), 1);
    }

    void closeWithThreeSessions_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("activeAfter");
        QTest::addColumn<int>("activeIdAfter");

        // Before the close, index i holds id i + 1. Here ids 1 and 2 remain, nothing follows the
        // closed session, and the active index falls back from 2 to 1, which is id 2.
        QTest::newRow("third active, close third: the second becomes active") << 2 << 2 << 1 << 2;
        // Ids 2 and 3 remain. The index must drop from 1 to 0 just to stay on the same session, id
        // 2.
        QTest::newRow("second active, close first: same session stays active") << 1 << 0 << 0 << 2;
        // Ids 1 and 3 remain. The index stays 1, but now means the session that followed, id 3.
        QTest::newRow("second active, close second: the one that followed") << 1 << 1 << 1 << 3;
        QTest::newRow("first active, close third: nothing moves") << 0 << 2 << 0 << 1;
    }

    void closeWithThreeSessions()
    {
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(int, activeAfter);
        QFETCH(int, activeIdAfter);
        TerminalManager manager;
        for (int i = 0; i < 3; ++i)
            manager.create(QStringLiteral("/s"));
        manager.activate(active);
        // QPointer turns null when the session is destroyed, which makes the deletion visible; a
        // plain pointer would dangle.
        QPointer<TerminalSession> closedSession = manager.sessions().at(closed);
        QSignalSpy changed(&manager, &TerminalManager::changed);

        manager.close(closed);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(manager.sessions().size(), 2);
        QCOMPARE(manager.activeIndex(), activeAfter);
        QCOMPARE(manager.active()->id(), activeIdAfter);
        // The session is dereferenced right after close(), so it must still exist here, already
        // disposed. It is destroyed only once the event loop runs, which qWaitFor() takes care of.
        QVERIFY(closedSession->isDisposed());
        QVERIFY(QTest::qWaitFor([&] { return closedSession.isNull(); }));
    }

    void closeRefused_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("index");
        QTest::newRow("negative index") << 2 << -1;
        QTest::newRow("index past the end") << 2 << 2;
    }

    void closeRefused()
    {
        QFETCH(int, sessions);
        QFETCH(int, index);
        TerminalManager manager;
        for (int i = 0; i < sessions; ++i)
            manager.create(QStringLiteral("/s"));
        QSignalSpy changed(&manager, &TerminalManager::changed);
        manager.close(index);
        QCOMPARE(manager.sessions().size(), sessions);
        QVERIFY(changed.isEmpty());
        // A refused close must leave the sessions usable too, not just keep them in the list.
        QVERIFY(!manager.sessions().first()->isDisposed());
    }

    // Whatever runs in it can always be ended: the last session closes too.
    void theLastSessionCanBeClosed()
    {
        TerminalManager manager;
        QPointer<TerminalSession> only = manager.create(QStringLiteral("/s"));
        QSignalSpy changed(&manager, &TerminalManager::changed);
        manager.close(0);
        QCOMPARE(changed.size(), 1);
        QVERIFY(manager.sessions().isEmpty());
        QCOMPARE(manager.activeIndex(), -1);
        QCOMPARE(manager.active(), nullptr);
        // As with other closes, the object outlives the call and can still be asked.
        QVERIFY(only->isDisposed());
    }

    void disposeDisposesEverySession()
    {
        TerminalManager manager;
        QPointer<TerminalSession> a = manager.create(QStringLiteral("/a"));
        QPointer<TerminalSession> b = manager.create(QStringLiteral("/b"));
        QSignalSpy disposedA(a.data(), &TerminalSession::disposed);
        QSignalSpy disposedB(b.data(), &TerminalSession::disposed);
        manager.dispose();
        QCOMPARE(disposedA.size(), 1);
        QCOMPARE(disposedB.size(), 1);
        // No event loop runs between dispose() and these checks, so dispose() itself must destroy
        // the sessions, unlike close(), which leaves that for later.
        QVERIFY(a.isNull());
        QVERIFY(b.isNull());
        QVERIFY(!manager.active());
    }
};

// No widgets are involved, but an application object is still needed for the event loop that
// carries out deferred deletes.
QTEST_GUILESS_MAIN(TstTerminalManager)
#include "tst_terminal_manager.moc"
