// The explorer over a project of 100,000 files in 5,000 folders: the scan of
// the folder (reference), the tree model's rebuild with the view keeping its
// open folders and scroll position, and revealing a file eight folders deep.
// Prints the median of each in milliseconds: "scan_ms X", "rebuild_ms X", "reveal_ms X".
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/project/project_service.h"
#include "features/project/project_tree_model.h"
#include "features/explorer/project_tree_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int filesPerFolder = 20;

QString join(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

// 50 top folders with 98 subfolders each, and a chain of 50 nested folders in
// the last top folder: 5,000 folders of 20 files each.
bool generate(const QString &root)
{
    if (QFile::exists(join(root, QStringLiteral(".done"))))
        return true;
    QDir(root).removeRecursively();
    QStringList folders;
    for (int top = 0; top < 50; ++top) {
        const QString parent = join(root, QStringLiteral("Modul_%1").arg(top, 2, 10, QLatin1Char('0')));
        folders.append(parent);
        for (int sub = 0; sub < 98; ++sub)
            folders.append(join(parent, QStringLiteral("pkg%1").arg(sub, 2, 10, QLatin1Char('0'))));
    }
    QString chain = folders.at(folders.size() - 99);
    for (int depth = 1; depth <= 50; ++depth) {
        chain = join(chain, QStringLiteral("c%1").arg(depth, 2, 10, QLatin1Char('0')));
        folders.append(chain);
    }
    for (const QString &folder : folders) {
        if (!QDir().mkpath(folder))
            return false;
        for (int n = 0; n < filesPerFolder; ++n) {
            QFile file(join(folder, QStringLiteral("File_%1.tvk").arg(n, 2, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    QFile done(join(root, QStringLiteral(".done")));
    return done.open(QIODevice::WriteOnly);
}

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString root = QDir::toNativeSeparators(
        qEnvironmentVariable("TARVIK_BENCH_EXPLORER_TREE", QDir::tempPath() + QStringLiteral("/tarvik-bench-explorer-100k")));
    if (!generate(root)) {
        std::fprintf(stderr, "explorer_model: cannot write %s\n", qPrintable(root));
        return 1;
    }

    QList<ProjectFile> files;
    const double scan = medianMs(5, [] {}, [&] { files = ProjectService::scanDirectory(root); });

    ZoomController zoom;
    Theme theme(zoom);
    ProjectTreeModel model;
    ProjectTreeView view(model, theme);
    view.resize(220, 800);
    view.show();
    model.setTree(root, files);

    // A few open folders and a scrolled list, as after some work in the project.
    const QString deepFile = join(join(join(join(join(join(join(join(join(root, QStringLiteral("Modul_49")),
        QStringLiteral("c01")), QStringLiteral("c02")), QStringLiteral("c03")), QStringLiteral("c04")),
        QStringLiteral("c05")), QStringLiteral("c06")), QStringLiteral("c07")), QStringLiteral("File_01.tvk"));
    for (const QString &folder : {QStringLiteral("Modul_00"), QStringLiteral("Modul_10"), QStringLiteral("Modul_20")})
        model.setExpanded(join(root, folder), true);
    model.setSelectedPath(deepFile);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);

    const double rebuild = medianMs(21, [] {}, [&] {
        // A rescan delivers a new tree of new nodes.
        model.setTree(root, QList<ProjectFile>(files.cbegin(), files.cend()));
    });

    const double reveal = medianMs(21, [&] {
        for (const QString &folder : ProjectTreeModel::ancestorPaths(root, deepFile))
            model.setExpanded(folder, false);
        view.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
    }, [&] {
        // What the explorer does when a file becomes selected.
        const QStringList ancestors = ProjectTreeModel::ancestorPaths(root, deepFile);
        for (const QString &folder : ancestors)
            model.setExpanded(folder, true);
        view.scrollToAnimated(model.indexForPath(deepFile));
    });
    if (ProjectTreeModel::ancestorPaths(root, deepFile).size() != 8 || !view.isScrollAnimating()) {
        std::fprintf(stderr, "explorer_model: the reveal did not happen\n");
        return 1;
    }

    std::printf("scan_ms %.1f\nrebuild_ms %.2f\nreveal_ms %.2f\n", scan, rebuild, reveal);
    return 0;
}
