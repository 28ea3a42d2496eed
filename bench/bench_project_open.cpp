// Opening a large project in the whole IDE window: the time from openProject
// until the explorer has painted the tree, and the longest stretch in which
// the UI thread did not return to its event loop (a heartbeat timer that
// should fire every 2 ms), watched from the call until a second after the
// tree showed, so that work spread over later turns counts too.
//
//   bench_project_open FOLDER   prints "open_ms X", "longest_block_ms Y" and
//                               "longest_block_cpu_ms Z"
#include "app/application.h"
#include "app/tarvik_desktop_ide.h"
#include "features/explorer/project_tree_view.h"
#include "features/project/project_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

constexpr int heartbeatMs = 2;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest gap between two heartbeats, less the heartbeat itself, and the
// most CPU time the UI thread spent in one such gap: on a busy machine the
// wall-clock gap also holds the time other programs had the processor.
class BlockMeter : public QObject
{
public:
    BlockMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(heartbeatMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart() - heartbeatMs);
            const double cpu = threadCpuMs();
            m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_clock.start();
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }
    double longestCpuMs() const { return m_longestCpu; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
};

// Set once the tree's viewport has painted with rows in it.
class TreePainted : public QObject
{
public:
    explicit TreePainted(ProjectTreeView &tree)
        : m_tree(tree)
    {
        tree.viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_tree.isVisible() && m_tree.model()->rowCount() > 1)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    ProjectTreeView &m_tree;
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_project_open FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    application::prepare();
    TarvikDesktopIDE window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto *tree = window.findChild<ProjectTreeView *>(QStringLiteral("projectTree"));
    TreePainted treePainted(*tree);
    BlockMeter meter;
    QTest::qWait(200);

    QElapsedTimer clock;
    clock.start();
    meter.start();
    window.services().project.openProject(folder);
    if (!QTest::qWaitFor([&] { return treePainted.painted(); }, 600000)) {
        std::fprintf(stderr, "the tree never showed\n");
        return 1;
    }
    const qint64 openMs = clock.elapsed();
    QTest::qWait(1000);
    std::printf("open_ms %lld\nlongest_block_ms %lld\nlongest_block_cpu_ms %.1f\n", static_cast<long long>(openMs),
                static_cast<long long>(meter.longestMs()), meter.longestCpuMs());
    return 0;
}
