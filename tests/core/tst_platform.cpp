#include "core/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// Alive means running: a zombie has ended, it only waits to be reaped.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

} // namespace

class TstPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void terminationEndsEveryProgramAndQuits_data();
    void terminationEndsEveryProgramAndQuits();
    void aLoweredProgramRunsBelowTheIde();
};

void TstPlatform::initTestCase()
{
    platform::endChildrenWithTheApplication();
}

void TstPlatform::terminationEndsEveryProgramAndQuits_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TstPlatform::terminationEndsEveryProgramAndQuits()
{
    QFETCH(int, signal);
    // A shell that starts a program of its own, as a terminal command does.
    QProcess shell;
    platform::setShellCommand(shell, QStringLiteral("sleep 300 & echo $!; wait"));
    platform::prepareProcessGroup(shell);
    shell.start();
    QVERIFY(shell.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return shell.canReadLine(); }));
    const qint64 grandchild = shell.readLine().trimmed().toLongLong();
    QVERIFY(isRunning(shell.processId()) && isRunning(grandchild));

    QTimer::singleShot(0, this, [signal] { std::raise(signal); });
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, this, &QCoreApplication::quit);
    fallback.start(10000);
    QCoreApplication::exec();

    QVERIFY(fallback.isActive()); // the signal ended the loop, not the fallback
    // The event loop may already have seen the shell end before it quit.
    QVERIFY(shell.state() == QProcess::NotRunning || shell.waitForFinished(5000));
    QTRY_VERIFY(!isRunning(grandchild));
}

// The lower priority reaches the program, and the group's setup still runs
// with it (a program whose group setup failed would not start).
void TstPlatform::aLoweredProgramRunsBelowTheIde()
{
    QProcess process;
    process.setProgram(QStringLiteral("nice"));
    platform::prepareProcessGroup(process);
    platform::lowerPriority(process);
    process.start();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.readAllStandardOutput().trimmed().toInt(), 19);
}

QTEST_GUILESS_MAIN(TstPlatform)
#include "tst_platform.moc"

