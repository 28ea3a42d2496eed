// Quick open's matching per keystroke over a generated list of relative
// paths, and, as the reference measured in the same run, fzf --filter on the
// same list. The list file comes from TARVIK_BENCH_PATHS (one path a line),
// the query from TARVIK_BENCH_QUERY.

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/workspace/quick_open.h"
#include "features/workspace/quick_open_matcher.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

QString pathsFile()
{
    return qEnvironmentVariable("TARVIK_BENCH_PATHS");
}

QString query()
{
    return qEnvironmentVariable("TARVIK_BENCH_QUERY", QStringLiteral("lexmo"));
}

// The files of the list's first `count` lines, as the project's tree would give them.
QList<ProjectFile> readFiles(int count)
{
    QFile file(pathsFile());
    QList<ProjectFile> files;
    if (!file.open(QIODevice::ReadOnly))
        return files;
    files.reserve(count);
    while (files.size() < count && !file.atEnd()) {
        const QString relative = QString::fromUtf8(file.readLine()).chopped(1);
        const QString path = QStringLiteral("/project/") + relative;
        files.append({relative.section(QLatin1Char('/'), -1), path, false, {}});
    }
    return files;
}

// Prepared once per size: the dialog does this when it opens, not per keystroke.
QuickOpenMatcher &matcherFor(int count)
{
    static std::map<int, std::unique_ptr<QuickOpenMatcher>> matchers;
    auto &slot = matchers[count];
    if (!slot)
        slot = std::make_unique<QuickOpenMatcher>(readFiles(count), QStringLiteral("/project"));
    return *slot;
}

// One iteration types the query one letter at a time into an empty field, as
// the dialog matches it: the first letter scans every path, each further
// letter the paths that matched so far.
void BM_QuickOpenTyping(benchmark::State &state)
{
    QuickOpenMatcher &matcher = matcherFor(int(state.range(0)));
    if (matcher.size() == 0) {
        state.SkipWithError("no paths; set TARVIK_BENCH_PATHS");
        return;
    }
    const QString typed = query();
    size_t found = 0;
    for (auto _ : state) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const auto matches = matcher.matchRanks(typed.left(length));
            found = matches.size();
            benchmark::DoNotOptimize(matches.data());
        }
    }
    state.counters["files"] = double(matcher.size());
    state.counters["keystrokes"] = double(typed.size());
    state.counters["matches"] = double(found);
}

// The same typing in the dialog, with its list model and view brought up to
// date and painted after every keystroke.
void BM_QuickOpenDialogTyping(benchmark::State &state)
{
    ZoomController zoom;
    Theme theme(zoom, true);
    detail::QuickOpenDialog dialog(theme, readFiles(int(state.range(0))), QStringLiteral("/project"));
    dialog.show();
    QApplication::processEvents();
    const QString typed = query();
    for (auto _ : state) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            dialog.searchField()->setText(typed.left(length));
            QApplication::processEvents();
        }
        state.PauseTiming();
        dialog.searchField()->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["matches"] = double(dialog.entryCount());
}

// The complete query on its own, for comparison with fzf's single pass.
void BM_QuickOpenQuery(benchmark::State &state)
{
    QuickOpenMatcher &matcher = matcherFor(int(state.range(0)));
    const QString typed = query();
    for (auto _ : state) {
        // From an empty field, so that nothing of an earlier query is reused.
        state.PauseTiming();
        matcher.matchRanks(QString());
        state.ResumeTiming();
        const auto matches = matcher.matchRanks(typed);
        benchmark::DoNotOptimize(matches.data());
    }
}

QByteArray quoted(const QString &text)
{
    return "'" + text.toLocal8Bit().replace("'", "'\\''") + "'";
}

// fzf reads the list, matches, sorts and prints; its output goes to /dev/null.
void BM_Fzf(benchmark::State &state)
{
    const QByteArray command = "fzf --filter " + quoted(query()) + " < " + quoted(pathsFile()) + " > /dev/null";
    for (auto _ : state) {
        // fzf exits with 1 when nothing matches; only a missing program is a failure.
        const int status = std::system(command.constData());
        if (status == -1 || WEXITSTATUS(status) > 1)
            state.SkipWithError("fzf failed");
    }
}

} // namespace

BENCHMARK(BM_QuickOpenTyping)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuickOpenDialogTyping)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuickOpenQuery)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fzf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
