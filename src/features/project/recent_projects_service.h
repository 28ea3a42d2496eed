#pragma once

#include <QObject>
#include <QStringList>

// The ten most recently opened project folders, newest first, stored as a
// compact JSON array in recent_projects.json in the application-data folder.
// Paths are kept and compared in one normal form (canonical, no trailing
// separator), whatever form the file or the caller used.
class RecentProjectsService : public QObject
{
    Q_OBJECT

public:
    static constexpr int capacity = 10;

    explicit RecentProjectsService(QObject *parent = nullptr);

    QStringList paths() const { return m_paths; }

    // Reads the file off the UI thread and replaces the list when done
    // (notifies then); a missing or bad file leaves the list unchanged.
    void load();
    // True while a load started by load() has not been applied yet.
    bool isLoading() const { return m_loading; }
    // Records the folder (canonical form) as the newest; ignores a path that is
    // not an existing folder.
    void add(const QString &path);
    void remove(const QString &path);

    static QString storageFile();

signals:
    void changed();

private:
    void keepChange();
    void save() const;
    void applyLoaded(const QStringList &loaded);

    QStringList m_paths;
    // Set while a load is in flight and the list changed meanwhile, so that
    // the loaded list does not wipe out a folder opened in the first moment.
    bool m_loading = false;
    bool m_changedWhileLoading = false;
};
