/*
 * Presents session data as a lazily filled tree of nodes and marks what changed between stops. A
 * signal from the session triggers reload, which rebuilds the top rows; deeper rows arrive through
 * fetchMore and its asynchronous answer. Both routes end in setChildren, which gives each row its
 * path, compares it with the previous stop and records it for the next one. Paths rather than node
 * pointers carry the comparison, since every reload destroys the nodes.
 */
#include "features/debug/variables_model.h"

#include "core/colors.h"
#include "features/debug/debug_session.h"

#include <QFont>
#include <QPointer>

namespace {

// Names are printed values (map keys can hold any character but this one).
constexpr QChar pathSeparator = QChar(0x1F);

} // namespace

VariablesModel::VariablesModel(DebugSession &session, Source source, QObject *parent)
    : QAbstractItemModel(parent)
    , m_session(session)
    , m_source(source)
{
    connect(&session, source == Source::scopes ? &DebugSession::scopesChanged : &DebugSession::watchesChanged, this,
            &VariablesModel::reload);
    // A new session compares with nothing of the last one.
    connect(&session, &DebugSession::stateChanged, this, [this](DebugState state) {
        if (state != DebugState::starting)
            return;
        // The current pair has to go as well: the reload at the next stop moves it into the
        // previous pair, which would bring the old session's values back.
        m_previousValues.clear();
        m_previousLoaded.clear();
        m_values.clear();
        m_loaded.clear();
    });
    reload();
}

VariablesModel::~VariablesModel() = default;

// Prefixes the path of every row, so values are compared within one frame only: a frame with id 2
// named f gives "2:f", and its variables never meet those of "1:g".
QString VariablesModel::rootPath() const
{
    if (m_source == Source::watches)
        return QStringLiteral("watch");
    const std::optional<DebugFrame> frame = m_session.selectedFrame();
    return frame ? QString::number(frame->id) + u':' + frame->name : QString();
}

void VariablesModel::reload()
{
    // The history moves on only at a new stop. With x = 5 at one stop and 7 at the next, 5 becomes
    // the previous value and x is marked. Choosing another frame at that same stop reloads with an
    // equal count, so the 5 is still there to compare with on return.
    if (m_session.stopCount() != m_stop) {
        m_stop = m_session.stopCount();
        m_previousValues = std::exchange(m_values, {});
        m_previousLoaded = std::exchange(m_loaded, {});
    }
    beginResetModel();
    ++m_generation;
    m_root.children.clear();
    // Must be set before setChildren, which builds the children's paths from it.
    m_root.path = rootPath();
    m_root.fetched = false;
    const QList<DebugVariable> &roots =
        m_source == Source::scopes ? m_session.scopes() : m_session.watchResults();
    setChildren(&m_root, roots);
    endResetModel();
    emit childrenLoaded(QModelIndex());
    // The scopes open with their variables.
    if (m_source == Source::scopes) {
        // Runs after endResetModel because the answers insert rows, which must not happen inside a
        // reset.
        for (const std::unique_ptr<Node> &scope : m_root.children)
            fetchMore(indexOf(scope.get()));
    }
}

// Emits no model signals itself, so the caller has to wrap it in a reset or a row insertion.
void VariablesModel::setChildren(Node *node, const QList<DebugVariable> &children)
{
    node->fetched = true;
    node->fetching = false;
    // Recorded even when there are no children, so an item added later to an empty list counts as
    // new.
    m_loaded.insert(node->path);
    for (const DebugVariable &variable : children) {
        auto child = std::make_unique<Node>();
        child->variable = variable;
        child->path = node->path + pathSeparator + variable.name;
        child->parent = node;
        // Needs the path and the parent assigned above.
        child->changed = isChanged(*child);
        m_values.insert(child->path, variable.value);
        node->children.push_back(std::move(child));
    }
}

// Scopes have no value of their own; a watch is only compared with itself.
bool VariablesModel::isChanged(const Node &node) const
{
    const bool topRow = node.parent == &m_root;
    if (topRow && m_source == Source::scopes)
        return false;
    const auto previous = m_previousValues.constFind(node.path);
    if (previous != m_previousValues.cend())
        return *previous != node.variable.value;
    // Without an earlier value, a row counts as new only if its parent's children were loaded at
    // the previous stop. An item appended to a list that was open then is marked; a list expanded
    // for the first time now leaves all its items unmarked.
    return !topRow && m_previousLoaded.contains(node.parent->path);
}

VariablesModel::Node *VariablesModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : const_cast<Node *>(&m_root);
}

// Searches the siblings for the row number, since nodes do not store it. The root has no index of
// its own and maps to the invalid one, as Qt expects.
QModelIndex VariablesModel::indexOf(Node *node) const
{
    if (!node || node == &m_root)
        return {};
    const auto &siblings = node->parent->children;
    for (size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row].get() == node)
            return createIndex(int(row), 0, node);
    }
    return {};
}

QModelIndex VariablesModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (row < 0 || column < 0 || column > valueColumn || size_t(row) >= node->children.size())
        return {};
    // Both columns of a row point to the same node.
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex VariablesModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int VariablesModel::rowCount(const QModelIndex &parent) const
{
    // Only the first column carries children, the usual Qt convention for trees.
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int VariablesModel::columnCount(const QModelIndex &) const
{
    return valueColumn + 1;
}

bool VariablesModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // Answers from the reference before anything is fetched, so the view can offer to expand the
    // row.
    return node == &m_root ? !node->children.empty() : node->variable.reference > 0;
}

bool VariablesModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // Rows left over from an earlier stop stay readable but can no longer be expanded, because
    // their references have expired.
    return node != &m_root && node->variable.reference > 0 && !node->fetched && !node->fetching
           && m_session.state() == DebugState::stopped && m_session.stopCount() == m_stop;
}

void VariablesModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    Node *node = nodeOf(parent);
    // Blocks a second request while one is pending. If the program goes on first, the answer never
    // comes and the flag stays set until a reload replaces the node.
    node->fetching = true;
    // The node pointer may dangle by the time the answer arrives, so the generation is compared
    // before the node is touched.
    const int generation = m_generation;
    m_session.fetchVariables(node->variable.reference, this,
                             [this, node, generation](const QList<DebugVariable> &children) {
                                 // Rows are only deleted by a reload.
                                 if (generation != m_generation)
                                     return;
                                 const QModelIndex index = indexOf(node);
                                 // Three children announce rows 0 to 2; none would give the
                                 // invalid range 0 to -1, so that case skips the insertion but
                                 // still marks the node as fetched.
                                 if (!children.isEmpty()) {
                                     beginInsertRows(index, 0, int(children.size()) - 1);
                                     setChildren(node, children);
                                     endInsertRows();
                                 } else {
                                     setChildren(node, children);
                                 }
                                 emit childrenLoaded(index);
                             });
}

QVariant VariablesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    const DebugVariable &variable = node->variable;
    const bool scopeRow = m_source == Source::scopes && node->parent == &m_root;
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == nameColumn ? variable.name : variable.value;
    case Qt::ToolTipRole:
        if (scopeRow)
            return {};
        return variable.type.isEmpty() ? variable.value : variable.type + QStringLiteral(": ") + variable.value;
    case Qt::ForegroundRole:
        if (index.column() != valueColumn)
            return scopeRow ? colors::of(colors::greyText) : QVariant();
        // Failure takes precedence over the changed colour.
        if (variable.failed)
            return colors::of(colors::errorText);
        return node->changed ? colors::of(colors::accentLight) : QVariant();
    case Qt::FontRole:
        if (scopeRow || (index.column() == valueColumn && node->changed)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case changedRole:
        return node->changed;
    case pathRole:
        return node->path;
    case failedRole:
        return variable.failed;
    default:
        return {};
    }
}

QVariant VariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == nameColumn ? QStringLiteral("नाम") : QStringLiteral("मान");
}

// Looks only at loaded rows and fetches nothing. An empty list gives the invalid index, as does a
// name that is not found at its level.
QModelIndex VariablesModel::indexOfNames(const QStringList &names) const
{
    const Node *node = &m_root;
    QModelIndex index;
    for (const QString &name : names) {
        const auto &children = node->children;
        const auto found = std::find_if(children.cbegin(), children.cend(),
                                        [&name](const std::unique_ptr<Node> &child) { return child->variable.name == name; });
        if (found == children.cend())
            return {};
        index = createIndex(int(found - children.cbegin()), 0, found->get());
        node = found->get();
    }
    return index;
}
