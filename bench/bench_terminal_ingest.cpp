// Times a terminal session taking in the output of `seq 1 1000000`: the model
// alone, and the model with its output view on screen; the reference is the
// same command line writing to /dev/null, started the same way. Runs are
// interleaved; prints the median of each in milliseconds:
//   devnull <ms>, model <ms>, view <ms>
// and, from one more run with the view, the longest block of the event loop:
//   view_block <ms>
#include "block_monitor.h"

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/terminal/terminal_command.h"
#include "features/terminal/terminal_output_view.h"
#include "features/terminal/terminal_session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qsizetype lineCount = 1000000;

double runOnce(Theme &theme, const QString &commandLine, bool withView, qsizetype expectedLines)
{
    TerminalSession session(1, QDir::tempPath());
    std::unique_ptr<TerminalOutputView> view;
    if (withView) {
        view = std::make_unique<TerminalOutputView>(session, theme);
        view->resize(900, 300);
        view->show();
        QCoreApplication::processEvents();
    }
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&session, &TerminalSession::focusRequested, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    TerminalCommand::start(session, commandLine);
    if (!finished)
        loop.exec();
    // The view takes in what arrived last on its next turn.
    while (view && view->shownLineCount() < session.lineCount())
        QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The session keeps the newest lines of its bound; it counts all it took in.
    if (session.scrollback().end() != expectedLines) {
        std::fprintf(stderr, "bench_terminal_ingest: expected %lld lines, got %lld\n",
                     static_cast<long long>(expectedLines), static_cast<long long>(session.scrollback().end()));
        std::exit(1);
    }
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ZoomController zoom;
    Theme theme(zoom);
    const QString command = QStringLiteral("seq 1 %1").arg(lineCount);
    std::vector<double> devnull, model, view;
    runOnce(theme, command, false, lineCount);   // warm-up
    for (int i = 0; i < 5; ++i) {
        devnull.push_back(runOnce(theme, command + QStringLiteral(" > /dev/null"), false, 0));
        model.push_back(runOnce(theme, command, false, lineCount));
        view.push_back(runOnce(theme, command, true, lineCount));
    }
    // Watched apart: the watch's own timer would slow the timed runs.
    UiBlockMonitor watch;
    watch.start();
    runOnce(theme, command, true, lineCount);
    watch.stop();
    const double block = watch.longestMs();
    std::printf("devnull %.1f\nmodel %.1f\nview %.1f\nview_block %.1f\n", median(devnull), median(model),
                median(view), block);
    return 0;
}
