#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

// Tells about changes made on disk outside the IDE: the project's folders are
// watched for entries that appear, move or vanish, and single files (those
// with an open buffer) for changes of their text. Events are gathered for a
// short moment after the first one and reported together.
class ProjectWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int gatherMs = 300;
    // Paths handed to the system watcher at once. Registering costs time for
    // every path already watched, so a long list goes in slices, one per turn
    // of the event loop; the first slice is watched before setFolders returns.
    static constexpr int sliceSize = 200;

    explicit ProjectWatcher(QObject *parent = nullptr);

    // Each replaces the watched set of its kind; paths that do not exist are
    // remembered and watched once they appear.
    void setFolders(const QSet<QString> &folders);
    void setFiles(const QSet<QString> &files);
    const QSet<QString> &folders() const { return m_folders; }
    // True while paths wait for their turn to be watched.
    bool isCatchingUp() const { return !m_waiting.isEmpty(); }

signals:
    // The folders whose entries changed and the files that changed, were
    // replaced or vanished since the last report.
    void changedOnDisk(const QSet<QString> &folders, const QSet<QString> &files);

private:
    void watch(QSet<QString> &watched, const QSet<QString> &wanted, const QStringList &current);
    void addNextSlice();
    void onFolderChanged(const QString &path);
    void onFileChanged(const QString &path);
    void report();

    QFileSystemWatcher m_watcher;
    QTimer m_gather;
    QTimer m_nextSlice;
    QSet<QString> m_folders;       // wanted and watched
    QSet<QString> m_files;         // wanted; watched while they exist
    QStringList m_waiting;         // wanted, not yet handed to the system watcher
    QSet<QString> m_changedFolders;
    QSet<QString> m_changedFiles;
};
