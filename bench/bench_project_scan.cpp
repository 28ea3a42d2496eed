// Scans a generated project tree with ProjectService::scanDirectory and, as
// references measured in the same run, lists it with find and fdfind.
// The tree folder comes from the environment variable TARVIK_BENCH_TREE.

#include "features/project/project_service.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QStandardPaths>

#include <cstdlib>

namespace {

QString treeFolder()
{
    return qEnvironmentVariable("TARVIK_BENCH_TREE");
}

qsizetype countNodes(const QList<ProjectFile> &nodes)
{
    qsizetype count = nodes.size();
    for (const ProjectFile &node : nodes)
        count += countNodes(node.children);
    return count;
}

void BM_ProjectScan(benchmark::State &state)
{
    const QString folder = treeFolder();
    qsizetype nodes = 0;
    for (auto _ : state) {
        const QList<ProjectFile> tree = ProjectService::scanDirectory(folder);
        nodes = countNodes(tree);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["entries"] = double(nodes);
}

// Output goes to /dev/null, as ours stays in memory; the shell adds about a
// millisecond.
void runCommand(benchmark::State &state, const QByteArray &command)
{
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("command failed");
    }
}

QByteArray quoted(const QString &text)
{
    return "'" + text.toLocal8Bit().replace("'", "'\\''") + "'";
}

void BM_Find(benchmark::State &state)
{
    runCommand(state, "find " + quoted(treeFolder()) + " > /dev/null");
}

void BM_Fdfind(benchmark::State &state)
{
    runCommand(state, "fdfind --unrestricted . " + quoted(treeFolder()) + " > /dev/null");
}

} // namespace

BENCHMARK(BM_ProjectScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (treeFolder().isEmpty())
        return 2;
    if (!QStandardPaths::findExecutable(QStringLiteral("fdfind")).isEmpty())
        benchmark::RegisterBenchmark("BM_Fdfind", BM_Fdfind)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
