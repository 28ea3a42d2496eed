/*
 * Keeps the open project's breakpoint lines in memory and mirrors changes to a JSON file that
 * holds the entries of several projects. openProject sets the root that keyOf and save depend on,
 * so it comes before the other calls. setLines brings a list into one standard form, and only a
 * real difference reaches save and the changed signal; lines answers from memory.
 */
#include "features/debug/breakpoint_store.h"

#include "core/paths.h"
#include "features/project/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace {

QJsonObject readAll()
{
    // A file that cannot be opened or parsed reads as an empty object, so a first run needs no
    // case of its own.
    QFile input(BreakpointStore::storageFile());
    if (!input.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(input.readAll()).object();
}

} // namespace

BreakpointStore::BreakpointStore(QObject *parent)
    : QObject(parent)
{
}

QString BreakpointStore::storageFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    return paths::join(QDir::toNativeSeparators(folder), QStringLiteral("breakpoints.json"));
}

void BreakpointStore::openProject(const QString &rootPath)
{
    m_root = rootPath;
    m_lines.clear();
    if (rootPath.isEmpty())
        return;
    const QJsonObject files = readAll().value(rootPath).toObject();
    for (auto file = files.begin(); file != files.end(); ++file) {
        QList<int> lines;
        for (const QJsonValue &line : file.value().toArray()) {
            // toInt() gives 0 for a value that is not a whole number, so this one test drops wrong
            // types as well as lines below 1.
            if (line.toInt() > 0)
                lines.append(line.toInt());
        }
        if (!lines.isEmpty())
            m_lines.insert(file.key(), lines);
    }
}

// Inside the project a path is kept relative, so that the breakpoints move
// with the folder; a file outside it keeps its whole path.
QString BreakpointStore::keyOf(const QString &path) const
{
    if (m_root.isEmpty() || !paths::isInside(path, m_root))
        return QDir::fromNativeSeparators(path);
    // mid(1) drops the separator in front of the rest: /p/src/a.txt under the root /p becomes
    // src/a.txt.
    return QDir::fromNativeSeparators(paths::restAfter(path, m_root).mid(1));
}

QList<int> BreakpointStore::lines(const QString &path) const
{
    return m_lines.value(keyOf(path));
}

void BreakpointStore::setLines(const QString &path, QList<int> lines)
{
    std::sort(lines.begin(), lines.end());
    // std::unique removes only neighbouring duplicates, hence the sort first: {7, 3, 7} becomes
    // {3, 7}.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    const QString key = keyOf(path);
    // An unknown key gives an empty list, so clearing a file without breakpoints ends here, with
    // no write and no signal.
    if (m_lines.value(key) == lines)
        return;
    if (lines.isEmpty())
        m_lines.remove(key);
    else
        m_lines.insert(key, lines);
    save();
    emit changed(path);
}

// The other projects' entries are read again and kept as they are.
void BreakpointStore::save() const
{
    const QString file = storageFile();
    if (file.isEmpty() || m_root.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    QJsonObject all = readAll();
    QJsonObject files;
    for (auto entry = m_lines.cbegin(); entry != m_lines.cend(); ++entry) {
        QJsonArray lines;
        for (const int line : entry.value())
            lines.append(line);
        files.insert(entry.key(), lines);
    }
    if (files.isEmpty())
        all.remove(m_root);
    else
        all.insert(m_root, files);
    file_writer::writeAll(file, QJsonDocument(all).toJson(QJsonDocument::Compact));
}
