#pragma once

#include "features/debug/debug_types.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

class DebugSession;

// The variables of the selected frame (its scopes as the top rows) or the
// watch expressions with their values, as a tree: a list, map or object
// fetches its children from the adapter when it is first expanded. A value
// that differs from the one it had at the previous stop is marked changed,
// and so is a variable that has newly appeared where the previous stop
// showed its siblings.
class VariablesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum class Source { scopes, watches };
    enum Column { nameColumn, valueColumn };
    enum Role {
        changedRole = Qt::UserRole + 1, // bool
        pathRole,                       // the names from the top row down, for keeping rows open
        failedRole,                     // bool: a watch that could not be evaluated
    };

    VariablesModel(DebugSession &session, Source source, QObject *parent = nullptr);
    ~VariablesModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    bool isScopes() const { return m_source == Source::scopes; }

    // The row reached by following names from the top (a scope or a watch
    // expression first); invalid when it is not loaded.
    QModelIndex indexOfNames(const QStringList &names) const;

signals:
    // The children of a row have arrived (the top rows: parent invalid).
    void childrenLoaded(const QModelIndex &parent);

private:
    struct Node
    {
        DebugVariable variable;
        QString path;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool fetched = false;
        bool fetching = false;
        bool changed = false;
    };

    void reload();
    void setChildren(Node *node, const QList<DebugVariable> &children);
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    bool isChanged(const Node &node) const;
    QString rootPath() const;

    DebugSession &m_session;
    Source m_source;
    Node m_root;
    // What the previous stop showed (values by path, and the rows whose
    // children it had loaded), and what this stop shows.
    QHash<QString, QString> m_previousValues;
    QSet<QString> m_previousLoaded;
    QHash<QString, QString> m_values;
    QSet<QString> m_loaded;
    int m_stop = -1;
    // Bumped at every reload, so that children arriving for rows that are
    // gone are dropped.
    int m_generation = 0;
};
