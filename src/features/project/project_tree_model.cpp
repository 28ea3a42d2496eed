/*
 * Presents a scanned project tree to Qt views as a one-column item model. Entries live in a flat
 * vector of nodes, and an index carries its node's position there as internal id, while two
 * reserved ids mark the creation row and the drop zone. setTree replaces everything inside a model
 * reset; after that the vector only grows, as index() or a path lookup first reaches into a
 * folder. Open folders, selection and creation folder are stored as paths, since node numbers hold
 * only until the next setTree. Drops change nothing here: they end in moveRequested.
 */
#include "features/project/project_tree_model.h"

#include "core/paths.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <utility>

ProjectTreeModel::ProjectTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void ProjectTreeModel::setTree(const std::optional<QString> &rootPath, const QList<ProjectFile> &files)
{
    // Nodes point into m_files, so the list must be in place before buildNodes, and both before
    // folderForCreateRow, which finds the creation folder's new node number by its path. Views
    // must not read the model between these steps, hence the reset around them.
    beginResetModel();
    m_rootPath = rootPath;
    m_files = files;
    buildNodes();
    m_createFolder = folderForCreateRow();
    endResetModel();
}

// Only the top level now: a folder's children get their nodes the first time
// someone asks for them, so a rescan of a huge tree costs the UI thread
// nothing for the folders that nobody opens.
void ProjectTreeModel::buildNodes()
{
    m_nodes.clear();
    const QList<ProjectFile> &files = std::as_const(m_files);
    m_topCount = int(files.size());
    m_nodes.reserve(files.size());
    // Top-level entries take the first m_topCount slots, so a top-level row number is also its
    // node number; index() relies on this.
    for (int i = 0; i < m_topCount; ++i)
        m_nodes.push_back({&files.at(i), -1, i, unbuilt, int(files.at(i).children.size()), 0});
}

// The children of a folder land in one contiguous block of nodes.
int ProjectTreeModel::firstChildOf(int node) const
{
    if (m_nodes[size_t(node)].firstChild == unbuilt) {
        // This refers to the file's own list, not to a node, so it stays valid when push_back
        // below reallocates m_nodes. A Node reference held across the loop would dangle.
        const QList<ProjectFile> &children = m_nodes[size_t(node)].file->children;
        const int first = int(m_nodes.size());
        const int depth = m_nodes[size_t(node)].depth + 1;
        for (int i = 0; i < int(children.size()); ++i)
            m_nodes.push_back({&children.at(i), node, i, unbuilt, int(children.at(i).children.size()), depth});
        // An empty folder gets a block of length zero here, which still marks it as built.
        m_nodes[size_t(node)].firstChild = first;
    }
    return m_nodes[size_t(node)].firstChild;
}

// Returns -1 when the path is not in the tree. Builds the nodes of the folders it passes through,
// so a lookup can lengthen m_nodes but never renumbers existing nodes.
int ProjectTreeModel::nodeForPath(const QString &path) const
{
    if (!m_rootPath || !paths::isInside(path, *m_rootPath))
        return -1;
    // Walk down one component at a time: a path's ancestors are its prefixes.
    int first = 0;
    int count = m_topCount;
    qsizetype end = m_rootPath->size();
    while (true) {
        // With root "/p" and path "/p/src/a.cpp", end starts at 2, the separator after the root.
        // The first search gives 6 and the prefix "/p/src"; the next gives -1, so the whole path
        // is compared and the walk ends.
        end = path.indexOf(paths::nativeSeparator(), end + 1);
        const QStringView prefix = end < 0 ? QStringView(path) : QStringView(path).left(end);
        int found = -1;
        for (int n = first; n < first + count; ++n) {
            if (m_nodes[size_t(n)].file->path == prefix) {
                found = n;
                break;
            }
        }
        if (found < 0 || end < 0)
            return found;
        first = firstChildOf(found);
        count = m_nodes[size_t(found)].childCount;
    }
}

std::optional<int> ProjectTreeModel::folderForCreateRow() const
{
    if (!m_createParent || !m_rootPath)
        return std::nullopt;
    if (*m_createParent == *m_rootPath)
        return rootFolder;
    const int node = nodeForPath(*m_createParent);
    // The -1 of a failed lookup must become nullopt here, because rootFolder is -1 as well and the
    // creation row would otherwise land at the top level.
    if (node < 0 || !m_nodes[size_t(node)].file->isDirectory)
        return std::nullopt;
    return node;
}

QModelIndex ProjectTreeModel::indexOfNode(int node) const
{
    return createIndex(m_nodes[size_t(node)].row, 0, quintptr(node));
}

int ProjectTreeModel::createRowNumber() const
{
    // Rows count from zero, so the number of entries is the row just after the last one. Needs
    // m_createFolder to be set.
    return *m_createFolder == rootFolder ? m_topCount : m_nodes[size_t(*m_createFolder)].childCount;
}

QModelIndex ProjectTreeModel::indexForPath(const QString &path) const
{
    const int node = nodeForPath(path);
    return node < 0 ? QModelIndex() : indexOfNode(node);
}

// An invalid index has internal id 0 and would pass for an entry, so callers check validity first.
ProjectTreeModel::RowKind ProjectTreeModel::rowKind(const QModelIndex &index) const
{
    if (index.internalId() == createRowId)
        return RowKind::createRow;
    if (index.internalId() == dropZoneId)
        return RowKind::rootDropZone;
    return RowKind::entry;
}

std::optional<ProjectFile> ProjectTreeModel::nodeAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || rowKind(index) != RowKind::entry)
        return std::nullopt;
    // Returns a copy, which the caller can keep beyond the next setTree.
    return *m_nodes[size_t(index.internalId())].file;
}

QModelIndex ProjectTreeModel::createRowIndex() const
{
    if (!m_createFolder)
        return {};
    return createIndex(createRowNumber(), 0, createRowId);
}

QModelIndex ProjectTreeModel::rootDropZoneIndex() const
{
    if (!m_rootPath)
        return {};
    return createIndex(rowCount() - 1, 0, dropZoneId);
}

void ProjectTreeModel::emitRowChanged(const std::optional<QString> &path, int role)
{
    if (!path)
        return;
    const QModelIndex index = indexForPath(*path);
    if (index.isValid())
        emit dataChanged(index, index, {role});
}

void ProjectTreeModel::setSelectedPath(const std::optional<QString> &path)
{
    if (path == m_selectedPath)
        return;
    // The new path is stored before either signal, so a view that reads SelectedRole in response
    // gets false for the old row and true for the new one.
    const std::optional<QString> old = std::exchange(m_selectedPath, path);
    emitRowChanged(old, SelectedRole);
    emitRowChanged(m_selectedPath, SelectedRole);
}

void ProjectTreeModel::setExpanded(const QString &path, bool expanded)
{
    if (expanded == m_expanded.contains(path))
        return;
    // The set is updated even when the path has no row at the moment; the state then applies once
    // a later tree contains it.
    if (expanded)
        m_expanded.insert(path);
    else
        m_expanded.remove(path);
    const QModelIndex index = indexForPath(path);
    if (!index.isValid())
        return;
    emit dataChanged(index, index, {ExpandedRole});
    emit expansionChanged(index, expanded);
}

void ProjectTreeModel::collapseAll()
{
    m_expanded.clear();
    emit collapsedAll();
}

void ProjectTreeModel::setCreateParent(const std::optional<QString> &folder)
{
    if (m_createFolder) {
        const QModelIndex parent = *m_createFolder == rootFolder ? QModelIndex() : indexOfNode(*m_createFolder);
        // Parent and row are worked out while m_createFolder is still set. rowCount depends on
        // that field, so it must be cleared between beginRemoveRows and endRemoveRows for views to
        // see the count change at the right moment.
        const int row = createRowNumber();
        beginRemoveRows(parent, row, row);
        m_createFolder.reset();
        endRemoveRows();
    }
    // Kept even when the folder is not in the tree, so that the next setTree can try to place the
    // row again.
    m_createParent = folder;
    const std::optional<int> target = folderForCreateRow();
    if (!target)
        return;
    const QModelIndex parent = *target == rootFolder ? QModelIndex() : indexOfNode(*target);
    // createRowNumber cannot be used yet, as m_createFolder is set only after beginInsertRows.
    // With three top-level entries and the root as target, the new row is 3 and the drop zone
    // moves from 3 to 4.
    const int row = *target == rootFolder ? m_topCount : m_nodes[size_t(*target)].childCount;
    beginInsertRows(parent, row, row);
    m_createFolder = target;
    endInsertRows();
}

QStringList ProjectTreeModel::ancestorPaths(const std::optional<QString> &rootPath, const QString &path)
{
    QStringList result;
    if (!rootPath || !paths::isInside(path, *rootPath))
        return result;
    const QChar separator = paths::nativeSeparator();
    // The search starts behind the separator that follows the root. For root "/p" and path
    // "/p/a/b/c.txt" it yields "/p/a" and "/p/a/b"; the last component has no separator after it
    // and is left out.
    for (qsizetype end = path.indexOf(separator, rootPath->size() + 1); end >= 0;
         end = path.indexOf(separator, end + 1))
        result.append(path.left(end));
    return result;
}

// An invalid index, such as the empty area of a view, refuses every node, so a move to the project
// root has to hit the drop zone row.
std::optional<QString> ProjectTreeModel::dropTargetDir(const QModelIndex &index, const ProjectFile &node) const
{
    if (!index.isValid() || !m_rootPath)
        return std::nullopt;
    switch (rowKind(index)) {
    case RowKind::rootDropZone:
        if (node.path == *m_rootPath)
            return std::nullopt;
        return m_rootPath;
    case RowKind::entry: {
        const ProjectFile &folder = *m_nodes[size_t(index.internalId())].file;
        // A folder refuses itself and anything already below it.
        if (!folder.isDirectory || node.path == folder.path || paths::isInside(node.path, folder.path))
            return std::nullopt;
        return folder.path;
    }
    case RowKind::createRow:
        break;
    }
    return std::nullopt;
}

std::optional<ProjectFile> ProjectTreeModel::nodeFromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(nodeMimeType))
        return std::nullopt;
    QByteArray bytes = data->data(nodeMimeType);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    ProjectFile node;
    // The fields must be read in the order and types that mimeData writes. Children are not
    // carried, so a dragged folder arrives with an empty child list.
    stream >> node.name >> node.path >> node.isDirectory;
    if (stream.status() != QDataStream::Ok || node.path.isEmpty())
        return std::nullopt;
    return node;
}

QModelIndex ProjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // The creation row and the drop zone have a rowCount of 0, so as parents they are turned away
    // here and their reserved ids never reach the node lookup below.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid()) {
        // With three entries and the creation row at the root, rows 0 to 2 are entries, 3 is the
        // creation row and 4 the drop zone. Without a creation row, the drop zone is row 3.
        if (row < m_topCount)
            return createIndex(row, 0, quintptr(row));
        if (m_createFolder == rootFolder && row == m_topCount)
            return createIndex(row, 0, createRowId);
        return createIndex(row, 0, dropZoneId);
    }
    const int folder = int(parent.internalId());
    // Asking for a child's index is what builds the folder's nodes; rowCount gets by with the
    // stored childCount.
    if (row < m_nodes[size_t(folder)].childCount)
        return createIndex(row, 0, quintptr(firstChildOf(folder) + row));
    return createIndex(row, 0, createRowId);
}

QModelIndex ProjectTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    switch (rowKind(child)) {
    case RowKind::rootDropZone:
        return {};
    case RowKind::createRow:
        // An index with this id is handed out only while m_createFolder is set, which the
        // dereference depends on.
        return *m_createFolder == rootFolder ? QModelIndex() : indexOfNode(*m_createFolder);
    case RowKind::entry:
        break;
    }
    const int parentNode = m_nodes[size_t(child.internalId())].parent;
    return parentNode < 0 ? QModelIndex() : indexOfNode(parentNode);
}

int ProjectTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        if (!m_rootPath)
            return 0;
        // An unset m_createFolder compares unequal to rootFolder, so it adds nothing. The final 1
        // is the drop zone, which an open project has even when it is empty.
        return m_topCount + (m_createFolder == rootFolder ? 1 : 0) + 1;
    }
    if (parent.column() != 0 || rowKind(parent) != RowKind::entry)
        return 0;
    const int node = int(parent.internalId());
    return m_nodes[size_t(node)].childCount + (m_createFolder == node ? 1 : 0);
}

int ProjectTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ProjectTreeModel::hasChildren(const QModelIndex &parent) const
{
    // An empty folder counts as having children while it holds the creation row, so a view can
    // open it to show the field.
    return rowCount(parent) > 0;
}

QVariant ProjectTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const RowKind kind = rowKind(index);
    if (role == RowKindRole)
        return QVariant::fromValue(int(kind));
    if (kind == RowKind::createRow) {
        if (role != DepthRole)
            return {};
        // One step deeper than its folder, in line with the entries beside it: 1 inside a
        // top-level folder, 0 at the root.
        return *m_createFolder == rootFolder ? 0 : m_nodes[size_t(*m_createFolder)].depth + 1;
    }
    if (kind == RowKind::rootDropZone)
        return {};
    const Node &node = m_nodes[size_t(index.internalId())];
    const ProjectFile &file = *node.file;
    switch (role) {
    case Qt::DisplayRole:
        return file.name;
    case PathRole:
        return file.path;
    case IsDirectoryRole:
        return file.isDirectory;
    case DepthRole:
        return node.depth;
    case ExpandedRole:
        // The set may hold a path that now belongs to a file, so the entry's own kind is checked
        // too.
        return file.isDirectory && m_expanded.contains(file.path);
    case SelectedRole:
        return m_selectedPath == file.path;
    default:
        return {};
    }
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (rowKind(index)) {
    case RowKind::rootDropZone:
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
    case RowKind::createRow:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    case RowKind::entry:
        break;
    }
    // Folders do not get ItemNeverHasChildren even when empty, because the creation row can appear
    // in them.
    if (m_nodes[size_t(index.internalId())].file->isDirectory)
        return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ProjectTreeModel::mimeTypes() const
{
    return {nodeMimeType};
}

QMimeData *ProjectTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // A drag carries one node: the first entry among the indexes.
    for (const QModelIndex &index : indexes) {
        const std::optional<ProjectFile> node = nodeAt(index);
        if (!node)
            continue;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // nodeFromMimeData reads these three fields back in the same order; change both together.
        stream << node->name << node->path << node->isDirectory;
        auto *data = new QMimeData;
        data->setData(nodeMimeType, bytes);
        return data;
    }
    return nullptr;
}

// Row and column are ignored: a drop between two rows of a folder counts as a drop on that folder,
// and one between top-level rows has an invalid parent and is refused.
bool ProjectTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                       const QModelIndex &parent) const
{
    if (action != Qt::MoveAction)
        return false;
    const std::optional<ProjectFile> node = nodeFromMimeData(data);
    return node && dropTargetDir(parent, *node);
}

bool ProjectTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                    const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Both dereferences rely on the canDropMimeData check above, which has already decoded the
    // node and found a target. The rows stay as they are until setTree brings a new tree.
    const ProjectFile node = *nodeFromMimeData(data);
    emit moveRequested(node, *dropTargetDir(parent, node));
    return true;
}

Qt::DropActions ProjectTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions ProjectTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}
