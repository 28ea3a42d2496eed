// Opening a large project in the whole IDE window: the time from openProject
// until the explorer has painted the tree, and the longest stretch in which
// the UI thread did not return to its event loop (UiBlockMonitor), watched
// from the call until a second after the tree showed, so that work spread
// over later turns counts too.
//
//   bench_project_open FOLDER [at-once]
//       prints "open_ms X", "longest_block_ms Y" and "longest_block_cpu_ms Z".
//       The project opens a second after the window shows, as soon as a
//       learner could pick one; with at-once, as soon as the window shows,
//       before the workspace is built behind the welcome page.
#include "block_monitor.h"

#include "app/application.h"
#include "app/tarvik_desktop_ide.h"
#include "features/explorer/project_tree_view.h"
#include "features/project/project_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <cstdio>

namespace {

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
    const bool atOnce = argc > 2 && QByteArray(argv[2]) == "at-once";
    UiBlockMonitor meter;
    QTest::qWait(atOnce ? 0 : 1000);

    QElapsedTimer clock;
    clock.start();
    meter.start();
    window.services().project.openProject(folder);
    // The workspace, and the tree in it, are made as the project opens; the
    // tree paints only once control is back in the event loop.
    auto *tree = window.findChild<ProjectTreeView *>(QStringLiteral("projectTree"));
    if (!tree) {
        std::fprintf(stderr, "no project tree after opening %s\n", qPrintable(folder));
        return 1;
    }
    TreePainted treePainted(*tree);
    if (!QTest::qWaitFor([&] { return treePainted.painted(); }, 600000)) {
        std::fprintf(stderr, "the tree never showed\n");
        return 1;
    }
    const qint64 openMs = clock.elapsed();
    QTest::qWait(1000);
    meter.stop();
    std::printf("open_ms %lld\nlongest_block_ms %.1f\nlongest_block_cpu_ms %.1f\n", static_cast<long long>(openMs),
                meter.longestMs(), meter.longestCpuMs());
    return 0;
}
