// The debug console while a program runs away, with the fake compiler of the
// tests first on the search path (it prints as fast as the pipe takes it):
//   flood   a program that prints lines without end, followed for 10 s: the
//           process's memory growth (resident set) and the longest time the
//           event loop was blocked; then the stop: the longest block from the
//           stop until the console shows all it keeps;
//   huge    a program that prints one line of 1,048,576 characters: the
//           longest block until the console shows it.
// The event loop is watched by a 1 ms timer: the longest gap between two of
// its ticks is the longest block. Prints "NAME VALUE" lines.
// Usage: bench_run_flood FAKE_COMPILER_DIR
#include "block_monitor.h"

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/run/compiler_service.h"
#include "features/run/console_log.h"
#include "features/run/console_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QString writeSource(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::exit(1);
    return path;
}

// Runs the event loop as the IDE does, for that long.
void run(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitUntilSettled(const ConsoleView &view)
{
    while (view.isFilling())
        run(10);
    run(300);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_run_flood FAKE_COMPILER_DIR\n");
        return 2;
    }
    qputenv("PATH", QFile::encodeName(QString::fromLocal8Bit(argv[1])) + ':' + qgetenv("PATH"));
    QTemporaryDir dir;
    ZoomController zoom;
    Theme theme(zoom);
    ConsoleLog log;
    ConsoleView view(theme, log, QStringLiteral("hint"));
    view.resize(900, 300);
    view.show();
    run(200);
    UiBlockMonitor watch;

    // A program that prints without end.
    const QString flood = writeSource(dir, QStringLiteral("flood.tvk"), "flood: नमस्ते संसार, यो लाइन फेरि फेरि आउँछ 12345\n");
    const double before = residentMegabytes();
    watch.start();
    QPointer<CompilerJob> job = CompilerService::startRun(flood, log, &app, [] {});
    run(1000);
    const double afterOneSecond = residentMegabytes();
    run(9000);
    const double afterTenSeconds = residentMegabytes();
    watch.stop();
    const double floodBlock = watch.longestMs();
    const qsizetype printed = log.output().lines().end();

    watch.start();
    job->stop();
    waitUntilSettled(view);
    watch.stop();
    const double stopBlock = watch.longestMs();

    // One line of a million characters.
    const QString huge = writeSource(dir, QStringLiteral("huge.tvk"), "huge-line: 1048576\nstdout: after\n");
    bool done = false;
    watch.start();
    CompilerService::startRun(huge, log, &app, [&] { done = true; });
    while (!done)
        run(1);
    waitUntilSettled(view);
    watch.stop();
    const double hugeBlock = watch.longestMs();

    std::printf("flood_lines %lld\n", static_cast<long long>(printed));
    std::printf("flood_growth_mb %.1f\n", afterTenSeconds - before);
    std::printf("flood_growth_per_s_mb %.2f\n", (afterTenSeconds - afterOneSecond) / 9.0);
    std::printf("flood_block_ms %.1f\n", floodBlock);
    std::printf("stop_block_ms %.1f\n", stopBlock);
    std::printf("huge_line_block_ms %.1f\n", hugeBlock);
    return 0;
}
