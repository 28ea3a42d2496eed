#pragma once

#include "features/project/project_file.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

template <typename T>
class QFutureWatcher;
class ProjectWatcher;
struct SampleWriteResult;
class TextBuffer;

// The single model of the open project: the folder, its scanned file tree, the
// selected node, the open tabs with their text buffers, and the file
// operations that keep all of these consistent with the disk.
//
// Each file read for a tab gets a TextBuffer, kept after its tab closes until
// the project closes; the editor edits the buffer's document directly. The
// texts taken and given by the operations below are file texts: line endings
// and byte-order mark as the file has them.
//
// Notifications: changed() after every change that the described operations
// notify, and when a buffer turns dirty or clean (not on every keystroke);
// dirtyChanged() names the buffer; treeChanged() in addition whenever rootPath
// or files changed, and selectionChanged() whenever selectedNode changed.
//
// The tree and the open files follow changes made on disk outside the IDE
// (see fileChangedOnDisk).
class ProjectService : public QObject
{
    Q_OBJECT

public:
    explicit ProjectService(QObject *parent = nullptr);
    ~ProjectService() override;

    // --- project and tree ---
    const std::optional<QString> &rootPath() const { return m_rootPath; }
    const QList<ProjectFile> &files() const { return m_files; }
    const std::optional<ProjectFile> &selectedNode() const { return m_selectedNode; }

    // Called with the folder after a project has been opened (the root wires it
    // to RecentProjectsService::add).
    void setOnProjectOpened(std::function<void(const QString &)> callback);

    // Opens the folder (unchanged text) and scans it off the UI thread; notifies
    // and calls onProjectOpened when the scan has finished, then calls done. The
    // scan of a project that was closed or replaced meanwhile never lands.
    void openProject(const QString &path, std::function<void()> done = {});
    void closeProject();
    // True while a scan started by openProject or refresh has not landed yet.
    bool isScanning() const;
    // True from openProject until the project's first scan has landed: the
    // tree is not known yet (projectLoadingChanged tells when this changes).
    bool isLoadingProject() const;

    // How many folders are watched for outside changes at most, nearest the
    // root first; the shown and the buffered ones come on top.
    static constexpr int watchedFolderBudget = 1000;
    // The folders the explorer shows open: watched however large the tree.
    void setShownFolders(const QSet<QString> &folders);

    // Where new projects and the sample project are created.
    static QString defaultProjectsDir();
    // Larger files are read off the UI thread.
    static constexpr qint64 readInBackgroundBytes = 64 * 1024;

    // The first node with that path in a depth-first pre-order walk.
    static std::optional<ProjectFile> findNode(const QList<ProjectFile> &nodes, const QString &path);
    // Scans one folder and its subfolders (blocking; the service runs it off the UI thread).
    static QList<ProjectFile> scanDirectory(const QString &folder);

    // --- tabs and buffers ---
    // Reads the file into a new buffer unless one is kept; a file larger than
    // readInBackgroundBytes is read off the UI thread and arrives in its
    // buffer over several event-loop turns (TextBuffer::isLoading).
    void openTab(const ProjectFile &file);
    void activateTab(const QString &path);
    void activateNextTab(bool forward);
    void closeTab(const QString &path);
    // Replaces the buffer's text (one undo step); notifies when it changed.
    void setBuffer(const QString &path, const QString &text);
    bool isDirty(const QString &path) const;
    // Every path with unsaved changes, whether its tab is open or was closed
    // (a closed tab keeps its buffer), sorted.
    QStringList dirtyPaths() const;
    // True for a path whose file could not be read or decoded when its tab
    // opened; such a path is never written by saveFile.
    bool isUnreadable(const QString &path) const;
    // The buffer's text when there is one, else the file's text (stored as a
    // new buffer); nullopt when the file cannot be read or decoded.
    std::optional<QString> readFile(const QString &path);
    // Writes through a temporary file that replaces the old one; false on any
    // failure and for buffers that may not be written (unreadable, holding
    // text the editor cannot keep, still loading).
    bool saveFile(const QString &path, const QString &text);
    // Writes the buffer's own text, made from its document now.
    bool saveBuffer(const QString &path);
    void markSaved(const QString &path, const QString &text);
    std::optional<QString> buffer(const QString &path) const;
    std::optional<QString> savedContent(const QString &path) const;
    // The buffer of a path, or nullptr; it lives until the project closes or
    // its file is deleted (it is then deleted later, not at once).
    TextBuffer *textBuffer(const QString &path) const;
    // Every path that has a buffer, open tab or not.
    QStringList bufferedPaths() const;
    const std::optional<QString> &activePath() const { return m_activePath; }
    std::optional<ProjectFile> activeFile() const;
    QList<ProjectFile> openFiles() const { return m_openTabs; }

    // --- file operations: false on any failure, state untouched then ---
    // Each refuses a path that would leave the project (see paths::staysInside).
    bool createFile(const QString &path);
    bool createDirectory(const QString &path);
    // Refuses (false) when newPath already exists or a tab is open at or under it.
    bool renameFile(const QString &oldPath, const QString &newPath);
    bool deleteFile(const QString &path);
    // Rescans the tree off the UI thread; notifies when it has landed, then calls done.
    void refresh(std::function<void()> done = {});
    void selectNode(const ProjectFile &node);

    // Writes the twenty sample programs into defaultProjectsDir()/"नमुना प्रोजेक्ट"
    // (keeping the ones the user edited) and opens that folder; done runs once
    // it is open. At the first disk failure it stops without opening the
    // folder, and done gets the failed file at once.
    void createSamples(std::function<void(const SampleWriteResult &)> done = {});

signals:
    void changed();
    void treeChanged();
    void selectionChanged();
    // A buffer's unsaved mark appeared or went away.
    void dirtyChanged(const QString &path, bool dirty);
    // A file with a buffer was changed on disk by someone else. A clean buffer
    // has already taken the new text (buffer and saved text; dirty false), or
    // turned unreadable when the new bytes cannot be decoded; a dirty one keeps
    // the user's text (dirty true, only for open tabs).
    void fileChangedOnDisk(const QString &path, bool dirty);
    void projectLoadingChanged();

private:
    // Rescans rootPath off the UI thread; finished(landed) runs on the UI
    // thread, landed telling whether the result replaced files.
    void refreshFiles(std::function<void(bool landed)> finished);
    // Both return true when the selected path changed; neither notifies.
    bool syncSelectedNode(const QString &path);
    bool setSelectedNode(const std::optional<ProjectFile> &node);
    void forgetOpenFiles();
    bool hasTab(const QString &path) const;
    bool isInsideProject(const QString &path) const;
    TextBuffer *createBuffer(const QString &path);
    void dropBuffer(TextBuffer *buffer);
    void loadFromDisk(const QString &path);
    void loadInBackground(TextBuffer &buffer);
    // Re-points tabs, buffers, saved texts and the active path after a rename;
    // true when any of them changed.
    bool repointOpenFiles(const QString &oldPath, const QString &newPath, bool isFolder);
    // Drops the open-file state of a deleted entry; true when anything changed.
    bool dropOpenFiles(const QString &path);
    void emitChanged(bool tree, bool selection);
    void watchFolders();
    void watchBufferedFiles();
    void onChangedOnDisk(const QSet<QString> &folders, const QSet<QString> &files);
    void rescanForDisk();
    void followDisk(const QString &path);

    // Scans are numbered; one lands only when it is newer than the last one
    // that landed and was started for the project that is still open.
    quint64 m_lastScan = 0;
    quint64 m_firstScanOfProject = 1;
    quint64 m_landedScan = 0;
    int m_pendingScans = 0;

    std::optional<QString> m_rootPath;
    QList<ProjectFile> m_files;
    std::optional<ProjectFile> m_selectedNode;
    QList<ProjectFile> m_openTabs;
    QHash<QString, TextBuffer *> m_buffers;
    QSet<QString> m_shownFolders;
    std::optional<QString> m_activePath;
    std::function<void(const QString &)> m_onProjectOpened;
    ProjectWatcher *m_watcher;
    // One rescan for outside changes at a time; changes meanwhile ask for one more.
    bool m_diskRescanRunning = false;
    bool m_diskRescanWanted = false;
};
