/*
 * Remembers under each row's path whether it is open, so the state outlasts the model's indexes.
 * The expanded and collapsed signals write changes to a hash; childrenLoaded leads to a lookup for
 * the rows below the loaded parent, which expands them again. Copying and theme changes leave the
 * hash alone.
 */
#include "features/debug/variables_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/debug/variables_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

VariablesView::VariablesView(VariablesModel &model, Theme &theme, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
    , m_theme(theme)
{
    // The model comes first: the resize mode below is set on a section, and the header has
    // sections only once a model supplies columns.
    setModel(&model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(VariablesModel::nameColumn, QHeaderView::Interactive);
    connect(&model, &VariablesModel::childrenLoaded, this, &VariablesView::reopenChildren);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) { remember(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { remember(index, false); });
    connect(&theme, &Theme::changed, this, &VariablesView::applyTheme);
    applyTheme();
    // Rows the model already holds were loaded before the connection above, so the top level is
    // gone through once here.
    reopenChildren(QModelIndex());
}

void VariablesView::remember(const QModelIndex &index, bool open)
{
    // Closing stores false rather than dropping the entry, or a scope the user closed would fall
    // back to open.
    m_open.insert(index.data(VariablesModel::pathRole).toString(), open);
}

void VariablesView::reopenChildren(const QModelIndex &parent)
{
    for (int row = 0; row < m_model.rowCount(parent); ++row) {
        const QModelIndex child = m_model.index(row, 0, parent);
        const bool scope = !parent.isValid() && m_model.isScopes();
        // An untouched scope gives true, an untouched nested row false; a stored choice beats
        // both.
        if (m_model.hasChildren(child) && m_open.value(child.data(VariablesModel::pathRole).toString(), scope))
            expand(child);
    }
}

void VariablesView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (!event->matches(QKeySequence::Copy) || !current.isValid()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The current index may lie in either column, so both texts are looked up from its row.
    const QString name = current.siblingAtColumn(VariablesModel::nameColumn).data().toString();
    const QString value = current.siblingAtColumn(VariablesModel::valueColumn).data().toString();
    QGuiApplication::clipboard()->setText(value.isEmpty() ? name : name + QStringLiteral(" = ") + value);
}

void VariablesView::applyTheme()
{
    setFont(m_theme.codeFont(12));
    setIndentation(m_theme.px(14));
    setColumnWidth(VariablesModel::nameColumn, m_theme.px(110));
    setStyleSheet(QStringLiteral("QTreeView { background: %1; color: %2; border: none; }"
                                 "QTreeView::item { padding: %3px 0; }"
                                 "QTreeView::item:selected { background: %4; }")
                      .arg(colors::css(colors::sidePanel), colors::css(colors::text))
                      .arg(m_theme.px(1))
                      .arg(colors::css(colors::withOpacity(colors::accent, 0.35))));
}
