#pragma once

#include "features/project/project_file_metatype.h"

#include <QAbstractItemModel>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class QMimeData;

// The explorer's rows over a scanned project tree: one row per entry, a
// placeholder row for the inline creation field (the last child of the folder
// it creates in, or the last top-level entry for the project root), and the
// root drop zone as the very last top-level row.
//
// It also holds the explorer's view state that must outlive every rescan:
// the set of open folders and the selected path, both keyed by full path.
// Dragging and dropping goes through its mime data, so that the drop rules
// can be checked without a view.
class ProjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        IsDirectoryRole,
        DepthRole,     // indentation steps of the row
        ExpandedRole,  // a folder shown open
        SelectedRole,  // the row of the selected node
        RowKindRole,   // a RowKind
    };
    enum class RowKind { entry, createRow, rootDropZone };

    static inline const QString nodeMimeType = QStringLiteral("application/x-tarvik-project-node");

    explicit ProjectTreeModel(QObject *parent = nullptr);

    // Replaces the whole tree (a model reset). Expansion, selection and the
    // creation folder are kept, as they are keyed by path.
    void setTree(const std::optional<QString> &rootPath, const QList<ProjectFile> &files);
    const std::optional<QString> &rootPath() const { return m_rootPath; }
    const QList<ProjectFile> &files() const { return m_files; }

    void setSelectedPath(const std::optional<QString> &path);
    const std::optional<QString> &selectedPath() const { return m_selectedPath; }

    bool isExpanded(const QString &path) const { return m_expanded.contains(path); }
    void setExpanded(const QString &path, bool expanded);
    void collapseAll();
    const QSet<QString> &expandedPaths() const { return m_expanded; }

    // The folder whose children end with the creation row, or none.
    void setCreateParent(const std::optional<QString> &folder);
    const std::optional<QString> &createParent() const { return m_createParent; }
    QModelIndex createRowIndex() const;
    QModelIndex rootDropZoneIndex() const;

    QModelIndex indexForPath(const QString &path) const;
    std::optional<ProjectFile> nodeAt(const QModelIndex &index) const;
    RowKind rowKind(const QModelIndex &index) const;

    // The folders between the root and path, from the top-level folder down to
    // path's parent; empty for a top-level entry or a path outside the root.
    static QStringList ancestorPaths(const std::optional<QString> &rootPath, const QString &path);

    // The folder into which a drop of node on the row at index moves it, or
    // none when that row refuses the node.
    std::optional<QString> dropTargetDir(const QModelIndex &index, const ProjectFile &node) const;
    static std::optional<ProjectFile> nodeFromMimeData(const QMimeData *data);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    // Emits moveRequested; the disk work is the explorer's.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

signals:
    // For the view, which mirrors the set of open folders.
    void expansionChanged(const QModelIndex &index, bool expanded);
    void collapsedAll();
    void moveRequested(const ProjectFile &node, const QString &targetDir);

private:
    // One entry of the tree; the children of a folder are contiguous.
    struct Node
    {
        const ProjectFile *file;
        int parent;      // node index, -1 for a top-level entry
        int row;
        int firstChild;  // unbuilt until the children were asked for
        int childCount;
        int depth;
    };
    static constexpr int unbuilt = -1;
    static constexpr int rootFolder = -1;
    static constexpr quintptr createRowId = ~quintptr(0);
    static constexpr quintptr dropZoneId = ~quintptr(0) - 1;

    void buildNodes();
    // Builds the nodes of the folder's children on first use.
    int firstChildOf(int node) const;
    int nodeForPath(const QString &path) const;
    std::optional<int> folderForCreateRow() const;
    QModelIndex indexOfNode(int node) const;
    int createRowNumber() const;
    void emitRowChanged(const std::optional<QString> &path, int role);

    std::optional<QString> m_rootPath;
    QList<ProjectFile> m_files; // keeps the nodes that m_nodes points into alive
    mutable std::vector<Node> m_nodes;
    int m_topCount = 0;
    QSet<QString> m_expanded;
    std::optional<QString> m_selectedPath;
    std::optional<QString> m_createParent;
    std::optional<int> m_createFolder; // rootFolder or a node index; none when not in the tree
};
