#include "features/project/project_service.h"

#include "core/paths.h"
#include "features/project/file_writer.h"
#include "features/project/project_scanner.h"
#include "features/project/project_watcher.h"
#include "features/project/sample_project.h"
#include "features/project/text_buffer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

ProjectFile tabRecord(const QString &name, const QString &path)
{
    return ProjectFile{name, path, false, {}};
}

// Strict: any byte sequence that is not UTF-8 makes the whole read fail, so a
// file in another encoding is never shown (and later saved) mangled. A leading
// byte-order mark stays in the text so that saving writes the same bytes.
// Safe on any thread.
std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file's text as UTF-8, through file_writer: the old file stays whole
// unless every byte arrived.
bool writeText(const QString &path, const QString &text)
{
    return file_writer::writeAll(path, text.toUtf8());
}

// A dangling link exists as an entry although QFileInfo::exists() says no.
bool entryExists(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

// Removes a link itself, whatever it points at.
bool removeLink(const QString &path)
{
    return QFile::remove(path) || QDir().rmdir(path);
}

bool removeFile(const QString &path)
{
    if (QFile::remove(path))
        return true;
    // A read-only file cannot be deleted on Windows; the user asked for it to go.
    QFile file(path);
    return file.setPermissions(file.permissions() | QFileDevice::WriteOwner) && file.remove();
}

// Unlike a plain recursive delete this never walks through a link (symbolic
// link or junction) inside the folder: links go as entries.
bool removeFolder(const QString &path)
{
    bool removedAll = true;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString entry = it.filePath();
        const bool removed = isLink(info) ? removeLink(entry)
                           : info.isDir() ? removeFolder(entry)
                                          : removeFile(entry);
        removedAll = removedAll && removed;
    }
    return removedAll && QDir().rmdir(path);
}

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (isLink(info))
        return removeLink(path);
    return info.isDir() ? removeFolder(path) : removeFile(path);
}

// The new path of an entry affected by renaming oldPath to newPath: the entry
// itself, or (for a folder) anything inside it.
std::optional<QString> movedPath(const QString &path, const QString &oldPath, const QString &newPath,
                                 bool isFolder)
{
    if (path == oldPath)
        return newPath;
    if (isFolder && paths::isInside(path, oldPath))
        return newPath + paths::restAfter(path, oldPath);
    return std::nullopt;
}

bool isGone(const QString &path, const QString &deleted)
{
    return path == deleted || paths::isInside(path, deleted);
}

using BufferMap = QHash<QString, TextBuffer *>;

bool remapBuffers(BufferMap &map, const QString &oldPath, const QString &newPath, bool isFolder)
{
    BufferMap remapped;
    bool moved = false;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<QString> target = movedPath(it.key(), oldPath, newPath, isFolder);
        if (target) {
            it.value()->setPath(*target);
            moved = true;
        }
        remapped.insert(target.value_or(it.key()), it.value());
    }
    map.swap(remapped);
    return moved;
}

// Takes the buffers at or under a path out of the map.
QList<TextBuffer *> takeBuffers(BufferMap &map, const QString &deleted)
{
    QList<TextBuffer *> taken;
    for (auto it = map.begin(); it != map.end();) {
        if (isGone(it.key(), deleted)) {
            taken.append(it.value());
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

std::optional<TextBuffer::Prepared> readPrepared(const QString &path)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return TextBuffer::prepare(*text);
}

// The folders nearest the root first, at most limit of them.
void collectFolders(const QList<ProjectFile> &nodes, qsizetype limit, QSet<QString> &folders)
{
    QList<const QList<ProjectFile> *> level{&nodes};
    while (!level.isEmpty()) {
        QList<const QList<ProjectFile> *> next;
        for (const QList<ProjectFile> *children : std::as_const(level)) {
            for (const ProjectFile &node : *children) {
                if (!node.isDirectory)
                    continue;
                if (folders.size() >= limit)
                    return;
                folders.insert(node.path);
                next.append(&node.children);
            }
        }
        level.swap(next);
    }
}

bool isDirectChild(const QString &path, const QString &folder)
{
    return paths::join(folder, paths::fileName(path)) == path;
}

bool samePath(const std::optional<ProjectFile> &a, const std::optional<ProjectFile> &b)
{
    return a.has_value() == b.has_value() && (!a || a->path == b->path);
}

} // namespace

ProjectService::ProjectService(QObject *parent)
    : QObject(parent)
    , m_watcher(new ProjectWatcher(this))
{
    connect(m_watcher, &ProjectWatcher::changedOnDisk, this, &ProjectService::onChangedOnDisk);
}

// Scans still running finish in the thread pool; their watchers die with us.
ProjectService::~ProjectService() = default;

void ProjectService::setOnProjectOpened(std::function<void(const QString &)> callback)
{
    m_onProjectOpened = std::move(callback);
}

// --- project and tree ---

void ProjectService::openProject(const QString &path, std::function<void()> done)
{
    const bool selectionCleared = m_selectedNode.has_value();
    m_rootPath = path;
    forgetOpenFiles();
    m_firstScanOfProject = m_lastScan + 1;
    refreshFiles([this, path, selectionCleared, done = std::move(done)](bool) {
        emitChanged(true, selectionCleared);
        if (m_onProjectOpened)
            m_onProjectOpened(path);
        if (done)
            done();
    });
    emit projectLoadingChanged();
}

void ProjectService::closeProject()
{
    const bool wasLoading = isLoadingProject();
    const bool selectionCleared = m_selectedNode.has_value();
    m_rootPath.reset();
    m_files = {};
    forgetOpenFiles();
    m_firstScanOfProject = m_lastScan + 1;
    emitChanged(true, selectionCleared);
    if (wasLoading)
        emit projectLoadingChanged();
}

bool ProjectService::isScanning() const
{
    return m_pendingScans > 0;
}

bool ProjectService::isLoadingProject() const
{
    return m_rootPath && m_landedScan < m_firstScanOfProject;
}

QString ProjectService::defaultProjectsDir()
{
    // An empty variable counts as unset: it would put the folder at the root
    // of the drive.
    QString base = qEnvironmentVariable("USERPROFILE");
    if (base.isEmpty())
        base = qEnvironmentVariable("HOME");
    if (base.isEmpty())
        base = QStringLiteral(".");
    return paths::join(base, QStringLiteral("TarvikProjects"));
}

std::optional<ProjectFile> ProjectService::findNode(const QList<ProjectFile> &nodes, const QString &path)
{
    for (const ProjectFile &node : nodes) {
        if (node.path == path)
            return node;
        if (std::optional<ProjectFile> hit = findNode(node.children, path))
            return hit;
    }
    return std::nullopt;
}

QList<ProjectFile> ProjectService::scanDirectory(const QString &folder)
{
    return ProjectScanner::scan(folder);
}

void ProjectService::refreshFiles(std::function<void(bool landed)> finished)
{
    if (!m_rootPath) {
        finished(false);
        return;
    }
    const quint64 scan = ++m_lastScan;
    ++m_pendingScans;
    auto *watcher = new QFutureWatcher<QList<ProjectFile>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, scan, finished = std::move(finished)] {
        --m_pendingScans;
        watcher->deleteLater();
        // A scan of a project that was closed or replaced meanwhile, or one
        // overtaken by a newer scan, must not bring back an old tree.
        const bool landed = scan >= m_firstScanOfProject && scan > m_landedScan;
        const bool wasLoading = isLoadingProject();
        if (landed) {
            m_files = watcher->result();
            m_landedScan = scan;
        }
        finished(landed);
        if (wasLoading && !isLoadingProject())
            emit projectLoadingChanged();
    });
    watcher->setFuture(QtConcurrent::run(&ProjectService::scanDirectory, *m_rootPath));
}

bool ProjectService::syncSelectedNode(const QString &path)
{
    const std::optional<ProjectFile> node = findNode(m_files, path);
    return node && setSelectedNode(node);
}

bool ProjectService::setSelectedNode(const std::optional<ProjectFile> &node)
{
    const bool moved = !samePath(m_selectedNode, node);
    m_selectedNode = node;
    return moved;
}

void ProjectService::forgetOpenFiles()
{
    m_selectedNode.reset();
    m_openTabs.clear();
    for (TextBuffer *buffer : std::as_const(m_buffers))
        dropBuffer(buffer);
    m_buffers.clear();
    m_activePath.reset();
}

void ProjectService::emitChanged(bool tree, bool selection)
{
    watchFolders();
    watchBufferedFiles();
    emit changed();
    if (tree)
        emit treeChanged();
    if (selection)
        emit selectionChanged();
}

// --- tabs and buffers ---

bool ProjectService::hasTab(const QString &path) const
{
    return std::any_of(m_openTabs.cbegin(), m_openTabs.cend(),
                       [&](const ProjectFile &tab) { return tab.path == path; });
}

TextBuffer *ProjectService::createBuffer(const QString &path)
{
    auto *buffer = new TextBuffer(path, this);
    m_buffers.insert(path, buffer);
    connect(buffer, &TextBuffer::dirtyChanged, this, [this, buffer](bool dirty) {
        emit dirtyChanged(buffer->path(), dirty);
        emit changed();
    });
    connect(buffer, &TextBuffer::loaded, this, &ProjectService::changed);
    return buffer;
}

// A dropped buffer's document may still be on screen until the views have
// heard of the change, so it goes once control is back in the event loop.
void ProjectService::dropBuffer(TextBuffer *buffer)
{
    disconnect(buffer, nullptr, this, nullptr);
    buffer->deleteLater();
}

void ProjectService::loadFromDisk(const QString &path)
{
    TextBuffer *buffer = m_buffers.value(path);
    if (!buffer)
        buffer = createBuffer(path);
    if (QFileInfo(path).size() > readInBackgroundBytes) {
        loadInBackground(*buffer);
        return;
    }
    if (const std::optional<QString> text = readText(path))
        buffer->load(*text);
    else
        buffer->loadUnreadable();
}

// Reading, decoding and preparing a large file take long: they run in the
// thread pool; a result that another text overtook meanwhile is dropped.
void ProjectService::loadInBackground(TextBuffer &buffer)
{
    const quint64 ticket = buffer.beginLoading();
    auto *watcher = new QFutureWatcher<std::optional<TextBuffer::Prepared>>(&buffer);
    connect(watcher, &QFutureWatcherBase::finished, &buffer, [buffer = &buffer, watcher, ticket] {
        watcher->deleteLater();
        if (buffer->loadTicket() != ticket)
            return;
        std::optional<TextBuffer::Prepared> prepared = watcher->result();
        if (prepared)
            buffer->load(std::move(*prepared));
        else
            buffer->loadUnreadable();
    });
    watcher->setFuture(QtConcurrent::run(&readPrepared, buffer.path()));
}

void ProjectService::openTab(const ProjectFile &file)
{
    if (!hasTab(file.path)) {
        m_openTabs.append(tabRecord(file.name, file.path));
        // An unreadable file gets another chance each time its tab opens.
        const TextBuffer *buffer = m_buffers.value(file.path);
        if (!buffer || buffer->access() == TextBuffer::Access::unreadable)
            loadFromDisk(file.path);
    }
    m_activePath = file.path;
    emitChanged(false, setSelectedNode(file));
}

void ProjectService::activateTab(const QString &path)
{
    if (path == m_activePath || !hasTab(path))
        return;
    m_activePath = path;
    emitChanged(false, syncSelectedNode(path));
}

void ProjectService::activateNextTab(bool forward)
{
    const qsizetype count = m_openTabs.size();
    if (count == 0)
        return;
    qsizetype index = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_openTabs.at(i).path == m_activePath) {
            index = i;
            break;
        }
    }
    const qsizetype next = forward ? (index + 1) % count : (index - 1 + count) % count;
    m_activePath = m_openTabs.at(next).path;
    emitChanged(false, syncSelectedNode(*m_activePath));
}

void ProjectService::closeTab(const QString &path)
{
    const auto found = std::find_if(m_openTabs.cbegin(), m_openTabs.cend(),
                                    [&](const ProjectFile &tab) { return tab.path == path; });
    if (found == m_openTabs.cend())
        return;
    const qsizetype position = found - m_openTabs.cbegin();
    m_openTabs.removeAt(position);
    bool selection = false;
    if (path == m_activePath) {
        if (m_openTabs.isEmpty()) {
            m_activePath.reset();
            selection = setSelectedNode(std::nullopt);
        } else {
            m_activePath = m_openTabs.at(std::min(position, m_openTabs.size() - 1)).path;
            selection = syncSelectedNode(*m_activePath);
        }
    }
    emitChanged(false, selection);
}

void ProjectService::setBuffer(const QString &path, const QString &text)
{
    TextBuffer *buffer = m_buffers.value(path);
    if (buffer && !buffer->isLoading() && buffer->fileText() == text)
        return;
    if (!buffer) {
        buffer = createBuffer(path);
        buffer->load(QString());
    }
    buffer->setFileText(text);
    emit changed();
}

bool ProjectService::isDirty(const QString &path) const
{
    const TextBuffer *buffer = m_buffers.value(path);
    return buffer && buffer->isDirty();
}

QStringList ProjectService::dirtyPaths() const
{
    QStringList dirty;
    for (const QString &path : m_buffers.keys()) {
        if (isDirty(path))
            dirty.append(path);
    }
    dirty.sort();
    return dirty;
}

bool ProjectService::isUnreadable(const QString &path) const
{
    const TextBuffer *buffer = m_buffers.value(path);
    return buffer && buffer->access() == TextBuffer::Access::unreadable;
}

std::optional<QString> ProjectService::readFile(const QString &path)
{
    if (const TextBuffer *buffer = m_buffers.value(path))
        return buffer->fileText();
    std::optional<QString> text = readText(path);
    if (text) {
        createBuffer(path)->load(*text);
        watchBufferedFiles();
    }
    return text;
}

bool ProjectService::saveFile(const QString &path, const QString &text)
{
    // An unchanged text saved before the watcher has reported bytes that
    // another program wrote and that cannot be decoded: follow the disk now.
    if (text == savedContent(path) && !isDirty(path) && QFileInfo::exists(path) && !readText(path))
        followDisk(path);
    // The empty text an unreadable file opened with must never replace its
    // bytes, nor may a text the editor could not keep or one still loading.
    // A file deleted since it was read is written back.
    const TextBuffer *buffer = m_buffers.value(path);
    if ((buffer && !buffer->isEditable()) || !writeText(path, text))
        return false;
    markSaved(path, text);
    watchBufferedFiles();
    emit changed();
    return true;
}

bool ProjectService::saveBuffer(const QString &path)
{
    TextBuffer *buffer = m_buffers.value(path);
    if (!buffer || !buffer->isEditable() || !writeText(path, buffer->fileText()))
        return false;
    buffer->markSaved();
    watchBufferedFiles();
    emit changed();
    return true;
}

void ProjectService::markSaved(const QString &path, const QString &text)
{
    TextBuffer *buffer = m_buffers.value(path);
    if (!buffer) {
        buffer = createBuffer(path);
        buffer->load(text);
        return;
    }
    buffer->setFileText(text);
    buffer->markSaved();
}

std::optional<QString> ProjectService::buffer(const QString &path) const
{
    const TextBuffer *buffer = m_buffers.value(path);
    return buffer ? std::optional<QString>(buffer->fileText()) : std::nullopt;
}

std::optional<QString> ProjectService::savedContent(const QString &path) const
{
    const TextBuffer *buffer = m_buffers.value(path);
    return buffer ? std::optional<QString>(buffer->savedFileText()) : std::nullopt;
}

TextBuffer *ProjectService::textBuffer(const QString &path) const
{
    return m_buffers.value(path);
}

QStringList ProjectService::bufferedPaths() const
{
    return m_buffers.keys();
}

std::optional<ProjectFile> ProjectService::activeFile() const
{
    if (!m_activePath)
        return std::nullopt;
    for (const ProjectFile &tab : m_openTabs) {
        if (tab.path == *m_activePath)
            return tab;
    }
    return std::nullopt;
}

// --- file operations ---

bool ProjectService::isInsideProject(const QString &path) const
{
    return m_rootPath && paths::staysInside(path, *m_rootPath);
}

bool ProjectService::createFile(const QString &path)
{
    if (!isInsideProject(path) || entryExists(QFileInfo(path)))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // NewOnly: never truncates an entry that appeared since the test above.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    refresh();
    return true;
}

bool ProjectService::createDirectory(const QString &path)
{
    if (!isInsideProject(path) || entryExists(QFileInfo(path)) || !QDir().mkpath(path))
        return false;
    refresh();
    return true;
}

bool ProjectService::renameFile(const QString &oldPath, const QString &newPath)
{
    const QFileInfo oldInfo(oldPath);
    // POSIX rename would silently replace an existing file or empty folder. A
    // tab still open at the new path (its file deleted outside) would end up
    // beside the moved one under the same path.
    const bool tabInTheWay = std::any_of(m_openTabs.cbegin(), m_openTabs.cend(),
                                         [&](const ProjectFile &tab) { return isGone(tab.path, newPath); });
    if (!isInsideProject(newPath) || !entryExists(oldInfo) || entryExists(QFileInfo(newPath)) || tabInTheWay)
        return false;
    const bool isFolder = oldInfo.isDir();
    const bool renamed = isFolder ? QDir().rename(oldPath, newPath) : QFile::rename(oldPath, newPath);
    if (!renamed)
        return false;
    // Texts kept for files that were at the new path once give way to the moved ones.
    for (TextBuffer *stale : takeBuffers(m_buffers, newPath))
        dropBuffer(stale);
    const bool openFilesMoved = repointOpenFiles(oldPath, newPath, isFolder);
    const bool selection = m_selectedNode && m_selectedNode->path == oldPath;
    if (selection)
        m_selectedNode.reset();
    if (openFilesMoved || selection)
        emitChanged(false, selection);
    refresh();
    return true;
}

bool ProjectService::repointOpenFiles(const QString &oldPath, const QString &newPath, bool isFolder)
{
    bool moved = false;
    for (ProjectFile &tab : m_openTabs) {
        if (const std::optional<QString> target = movedPath(tab.path, oldPath, newPath, isFolder)) {
            const QString name = tab.path == oldPath ? paths::fileName(newPath) : tab.name;
            tab = tabRecord(name, *target);
            moved = true;
        }
    }
    moved = remapBuffers(m_buffers, oldPath, newPath, isFolder) || moved;
    if (m_activePath) {
        if (const std::optional<QString> target = movedPath(*m_activePath, oldPath, newPath, isFolder)) {
            m_activePath = target;
            moved = true;
        }
    }
    return moved;
}

bool ProjectService::deleteFile(const QString &path)
{
    if (!entryExists(QFileInfo(path)) || !removeEntry(path))
        return false;
    const bool openFilesDropped = dropOpenFiles(path);
    const bool selection = m_selectedNode && m_selectedNode->path == path;
    if (selection)
        m_selectedNode.reset();
    if (openFilesDropped || selection)
        emitChanged(false, selection);
    refresh();
    return true;
}

bool ProjectService::dropOpenFiles(const QString &path)
{
    bool dropped = m_openTabs.removeIf([&](const ProjectFile &tab) { return isGone(tab.path, path); }) > 0;
    const QList<TextBuffer *> gone = takeBuffers(m_buffers, path);
    for (TextBuffer *buffer : gone)
        dropBuffer(buffer);
    dropped = dropped || !gone.isEmpty();
    if (m_activePath && isGone(*m_activePath, path)) {
        m_activePath = m_openTabs.isEmpty() ? std::nullopt : std::optional<QString>(m_openTabs.last().path);
        dropped = true;
    }
    return dropped;
}

void ProjectService::refresh(std::function<void()> done)
{
    refreshFiles([this, done = std::move(done)](bool landed) {
        emitChanged(landed, false);
        if (done)
            done();
    });
}

void ProjectService::selectNode(const ProjectFile &node)
{
    const bool moved = setSelectedNode(node);
    emitChanged(false, moved);
}

// --- following the disk ---

// Watching costs the system a handle per folder and registering them costs
// time per folder already watched, so a large tree is watched where it
// matters: the folders nearest the root up to a budget, the folders the
// explorer shows open, and the folders of buffered files.
void ProjectService::watchFolders()
{
    QSet<QString> folders;
    if (m_rootPath) {
        folders.insert(*m_rootPath);
        collectFolders(m_files, watchedFolderBudget, folders);
        for (const QString &folder : std::as_const(m_shownFolders)) {
            if (paths::isInside(folder, *m_rootPath))
                folders.insert(folder);
        }
        for (auto it = m_buffers.cbegin(); it != m_buffers.cend(); ++it) {
            const QString folder = QFileInfo(it.key()).absolutePath();
            if (paths::isInside(QDir::toNativeSeparators(folder), *m_rootPath))
                folders.insert(QDir::toNativeSeparators(folder));
        }
    }
    m_watcher->setFolders(folders);
}

void ProjectService::setShownFolders(const QSet<QString> &folders)
{
    if (folders == m_shownFolders)
        return;
    m_shownFolders = folders;
    const QSet<QString> watchedBefore = m_watcher->folders();
    watchFolders();
    // A folder beyond the budget was not watched until now: what the tree
    // holds of it may be out of date.
    const bool newlyWatched = std::any_of(m_watcher->folders().cbegin(), m_watcher->folders().cend(),
                                          [&](const QString &folder) { return !watchedBefore.contains(folder); });
    if (newlyWatched && !isLoadingProject())
        rescanForDisk();
}

void ProjectService::watchBufferedFiles()
{
    const QList<QString> buffered = m_buffers.keys();
    m_watcher->setFiles(QSet<QString>(buffered.cbegin(), buffered.cend()));
}

void ProjectService::onChangedOnDisk(const QSet<QString> &folders, const QSet<QString> &files)
{
    if (!folders.isEmpty())
        rescanForDisk();
    // A file replaced by a rename shows up only as a change of its folder.
    const QList<QString> buffered = m_buffers.keys();
    for (const QString &path : buffered) {
        const bool touched = files.contains(path) || std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
                                 return isDirectChild(path, folder);
                             });
        if (touched)
            followDisk(path);
    }
}

// A large tree can take longer to scan than changes take to come in: scans
// never pile up.
void ProjectService::rescanForDisk()
{
    if (m_diskRescanRunning) {
        m_diskRescanWanted = true;
        return;
    }
    m_diskRescanRunning = true;
    refresh([this] {
        m_diskRescanRunning = false;
        if (std::exchange(m_diskRescanWanted, false))
            rescanForDisk();
    });
}

// A vanished file keeps its buffer; an unreadable one gets its next chance when
// its tab opens again; a text equal to the saved one is our own save. A clean
// buffer takes the new text as one undo step of only what differs, so an
// editor showing it keeps the caret with the text around it; one whose file
// now holds bytes that cannot be decoded turns unreadable, as it would have
// opened, so that no save writes the old text over them.
void ProjectService::followDisk(const QString &path)
{
    TextBuffer *buffer = m_buffers.value(path);
    if (!buffer || buffer->access() == TextBuffer::Access::unreadable || buffer->isLoading()
        || !QFileInfo::exists(path))
        return;
    const std::optional<QString> text = readText(path);
    if (text && *text == buffer->savedFileText())
        return;
    if (buffer->isDirty()) {
        if (hasTab(path))
            emit fileChangedOnDisk(path, true);
        return;
    }
    if (text) {
        buffer->setFileText(*text);
        buffer->markSaved();
    } else {
        loadFromDisk(path);
    }
    emit changed();
    emit fileChangedOnDisk(path, false);
}

// --- sample project ---

void ProjectService::createSamples(std::function<void(const SampleWriteResult &)> done)
{
    const QString root = paths::join(defaultProjectsDir(), sample_project::folderName());
    const SampleWriteResult result = sample_project::write(root);
    if (!result.failed.isEmpty()) {
        if (done)
            done(result);
        return;
    }
    openProject(root, [result, done = std::move(done)] {
        if (done)
            done(result);
    });
}
