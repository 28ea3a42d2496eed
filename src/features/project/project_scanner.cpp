#include "features/project/project_scanner.h"

#include "core/paths.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

struct Entry
{
    QString name;
    QString sortKey;
    bool isDirectory = false;
    bool isLink = false;
};

// Folders first, then by name ignoring case (code-unit order of the lower-cased
// text); the exact name breaks ties so the order never depends on the disk.
bool scanOrder(const Entry &a, const Entry &b)
{
    if (a.isDirectory != b.isDirectory)
        return a.isDirectory;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.name < b.name;
}

// Canonical paths use '/' on every platform.
QString canonicalChild(const QString &canonicalFolder, const QString &name)
{
    return canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder + name
                                                      : canonicalFolder + QLatin1Char('/') + name;
}

QList<Entry> listEntries(const QString &folder)
{
    QList<Entry> entries;
    // The directory entry already tells the type of everything but links, so
    // only links cost an extra stat here.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString name = info.fileName();
        if (ProjectScanner::isSkipped(name))
            continue;
        QString key = name.toLower();
        entries.append({std::move(name), std::move(key), info.isDir(), info.isSymLink() || info.isJunction()});
    }
    std::sort(entries.begin(), entries.end(), scanOrder);
    return entries;
}

} // namespace

bool ProjectScanner::isSkipped(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("build")
        || name == QLatin1String("node_modules") || name == QLatin1String("target")
        || name == QLatin1String("dist");
}

QList<ProjectFile> ProjectScanner::scan(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    ProjectScanner scanner;
    return scanner.scanFolder(folder, canonical);
}

QList<ProjectFile> ProjectScanner::scanFolder(const QString &folder, const QString &canonicalFolder)
{
    m_ancestors.insert(canonicalFolder);
    const QList<Entry> entries = listEntries(folder);
    QList<ProjectFile> nodes;
    nodes.reserve(entries.size());
    for (const Entry &entry : entries) {
        QString path = paths::join(folder, entry.name);
        QList<ProjectFile> children;
        if (entry.isDirectory) {
            // Only a link can lead back up the tree; a plain folder's canonical
            // path follows from its parent's without asking the disk. A link is
            // resolved from its folder's canonical path, so that the system
            // follows this one link instead of every link on the way down.
            const QString child = canonicalChild(canonicalFolder, entry.name);
            const QString canonical = entry.isLink ? QFileInfo(child).canonicalFilePath() : child;
            if (!canonical.isEmpty() && !m_ancestors.contains(canonical))
                children = scanFolder(path, canonical);
        }
        nodes.append({entry.name, std::move(path), entry.isDirectory, std::move(children)});
    }
    m_ancestors.remove(canonicalFolder);
    return nodes;
}
