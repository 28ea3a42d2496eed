#include "features/project/recent_projects_service.h"

#include "core/paths.h"
#include "features/project/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// The one form in which paths are stored and compared: links and "." or ".."
// resolved, no trailing separator, native separators. A path that cannot be
// resolved (it does not exist) keeps its text, only cleaned.
QString normalForm(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::toNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(path) : canonical);
}

// The stored list as it should be shown: the strings of a JSON array that name
// existing folders, at most the first ten. None when the file is missing,
// unreadable, not UTF-8, not JSON or not an array.
std::optional<QStringList> readStoredPaths(const QString &file)
{
    QFile input(file);
    if (file.isEmpty() || !input.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = input.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (input.error() != QFileDevice::NoError || decoder.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue &value : document.array()) {
        if (paths.size() == RecentProjectsService::capacity)
            break;
        if (value.isString() && isFolder(value.toString()))
            paths.append(normalForm(value.toString()));
    }
    return paths;
}

} // namespace

RecentProjectsService::RecentProjectsService(QObject *parent)
    : QObject(parent)
{
}

QString RecentProjectsService::storageFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    return paths::join(QDir::toNativeSeparators(folder), QStringLiteral("recent_projects.json"));
}

void RecentProjectsService::load()
{
    m_loading = true;
    m_changedWhileLoading = false;
    auto *watcher = new QFutureWatcher<std::optional<QStringList>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_loading = false;
        if (const std::optional<QStringList> loaded = watcher->result())
            applyLoaded(*loaded);
        else if (m_changedWhileLoading)
            save();
    });
    watcher->setFuture(QtConcurrent::run(readStoredPaths, storageFile()));
}

void RecentProjectsService::applyLoaded(const QStringList &loaded)
{
    QStringList merged = m_changedWhileLoading ? m_paths : QStringList();
    for (const QString &path : loaded) {
        if (merged.size() == capacity)
            break;
        if (!m_changedWhileLoading || !merged.contains(path))
            merged.append(path);
    }
    if (merged != m_paths) {
        m_paths = merged;
        emit changed();
    }
    if (m_changedWhileLoading)
        save();
}

void RecentProjectsService::add(const QString &path)
{
    const QString folder = normalForm(path);
    if (!isFolder(folder))
        return;
    m_paths.removeOne(folder);
    m_paths.prepend(folder);
    if (m_paths.size() > capacity)
        m_paths.resize(capacity);
    keepChange();
}

void RecentProjectsService::remove(const QString &path)
{
    if (!m_paths.removeOne(normalForm(path)))
        return;
    keepChange();
}

// While the stored list is being read, a change waits for it to be merged in:
// written at once, it could be read back in place of the stored list, whose
// entries would then be lost.
void RecentProjectsService::keepChange()
{
    if (m_loading)
        m_changedWhileLoading = true;
    else
        save();
    emit changed();
}

// A failed write (a full disk) keeps the old list on disk.
void RecentProjectsService::save() const
{
    const QString file = storageFile();
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    file_writer::writeAll(file, QJsonDocument(QJsonArray::fromStringList(m_paths)).toJson(QJsonDocument::Compact));
}
