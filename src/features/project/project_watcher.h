#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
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

    explicit ProjectWatcher(QObject *parent = nullptr);

    // Each replaces the watched set of its kind; paths that do not exist are
    // remembered and watched once they appear.
    void setFolders(const QSet<QString> &folders);
    void setFiles(const QSet<QString> &files);

signals:
    // The folders whose entries changed and the files that changed, were
    // replaced or vanished since the last report.
    void changedOnDisk(const QSet<QString> &folders, const QSet<QString> &files);

private:
    void watch(QSet<QString> &watched, const QSet<QString> &wanted, const QStringList &current);
    void onFolderChanged(const QString &path);
    void onFileChanged(const QString &path);
    void report();

    QFileSystemWatcher m_watcher;
    QTimer m_gather;
    QSet<QString> m_folders;       // wanted and watched
    QSet<QString> m_files;         // wanted; watched while they exist
    QSet<QString> m_changedFolders;
    QSet<QString> m_changedFiles;
};
