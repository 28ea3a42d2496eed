#include "features/project/project_watcher.h"

#include <QFileInfo>

#include <utility>

ProjectWatcher::ProjectWatcher(QObject *parent)
    : QObject(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    connect(&m_gather, &QTimer::timeout, this, &ProjectWatcher::report);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &ProjectWatcher::addNextSlice);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ProjectWatcher::onFolderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ProjectWatcher::onFileChanged);
}

void ProjectWatcher::setFolders(const QSet<QString> &folders)
{
    watch(m_folders, folders, m_watcher.directories());
}

void ProjectWatcher::setFiles(const QSet<QString> &files)
{
    watch(m_files, files, m_watcher.files());
}

// Only the difference reaches the system watcher, so a rescan of a large tree
// does not re-register thousands of folders.
void ProjectWatcher::watch(QSet<QString> &watched, const QSet<QString> &wanted, const QStringList &current)
{
    QStringList removed;
    for (const QString &path : std::as_const(watched)) {
        if (!wanted.contains(path))
            removed.append(path);
    }
    if (!removed.isEmpty())
        m_watcher.removePaths(removed);
    watched = wanted;
    QSet<QString> already(current.cbegin(), current.cend());
    already.unite(QSet<QString>(m_waiting.cbegin(), m_waiting.cend()));
    for (const QString &path : wanted) {
        if (!already.contains(path))
            m_waiting.append(path);
    }
    addNextSlice();
}

void ProjectWatcher::addNextSlice()
{
    QStringList slice;
    while (!m_waiting.isEmpty() && slice.size() < sliceSize) {
        const QString path = m_waiting.takeFirst();
        // Still wanted, and there to be watched.
        if ((m_folders.contains(path) || m_files.contains(path)) && QFileInfo::exists(path))
            slice.append(path);
    }
    if (!slice.isEmpty())
        m_watcher.addPaths(slice);
    if (!m_waiting.isEmpty())
        m_nextSlice.start();
}

// The first event of a burst starts the wait and later ones join it, so a
// program that writes all the time still gets its changes shown.
void ProjectWatcher::onFolderChanged(const QString &path)
{
    m_changedFolders.insert(path);
    if (!m_gather.isActive())
        m_gather.start();
}

void ProjectWatcher::onFileChanged(const QString &path)
{
    m_changedFiles.insert(path);
    if (!m_gather.isActive())
        m_gather.start();
}

void ProjectWatcher::report()
{
    // A file replaced by a rename (how many editors save) or deleted and
    // created again is no longer watched by the system: watch it anew.
    setFiles(QSet<QString>(m_files));
    const QSet<QString> folders = std::exchange(m_changedFolders, {});
    const QSet<QString> files = std::exchange(m_changedFiles, {});
    emit changedOnDisk(folders, files);
}
