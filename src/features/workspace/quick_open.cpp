/*
 * Lets the user pick a project file by typing parts of its relative path. Each text change goes
 * from the search field through setQuery and refresh to QuickOpenMatcher, whose ranks and scores
 * then fill QuickOpenModel for the list to draw. The dialog's m_selected is the row Enter chooses
 * and the model keeps a copy for painting, so the two have to change together.
 */
#include "features/workspace/quick_open.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/modal_dialog.h"
#include "core/search_result_delegate.h"
#include "core/theme.h"
#include "features/project/project_service.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace detail {

// The current result rows; the highlighted row is part of what a row shows.
class QuickOpenModel : public QAbstractListModel
{
public:
    QuickOpenModel(const QuickOpenMatcher &matcher, QObject *parent)
        : QAbstractListModel(parent)
        , m_matcher(matcher)
    {
    }

    const std::vector<QuickOpenMatcher::Match> &entries() const { return m_entries; }

    void setEntries(std::vector<QuickOpenMatcher::Match> entries, int highlighted)
    {
        beginResetModel();
        m_entries = std::move(entries);
        m_highlighted = highlighted;
        endResetModel();
    }

    void setHighlighted(int row)
    {
        const int old = m_highlighted;
        m_highlighted = row;
        // Both rows are announced, the old one to lose its highlight and the new one to gain it.
        emit dataChanged(index(old), index(old));
        emit dataChanged(index(row), index(row));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The list is flat, so a valid parent, being a row itself, has no children.
        return parent.isValid() ? 0 : int(m_entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_matcher.relativePath(m_entries[static_cast<size_t>(index.row())].rank);
        if (role == search_result_roles::highlighted)
            return index.row() == m_highlighted;
        if (role == search_result_roles::glyph)
            return int(icons::description);
        return {};
    }

private:
    const QuickOpenMatcher &m_matcher;
    std::vector<QuickOpenMatcher::Match> m_entries;
    int m_highlighted = 0;
};

} // namespace detail

namespace {

// A document icon and the relative path in the code font, white while highlighted.
SearchRowStyle quickOpenRowStyle()
{
    SearchRowStyle style;
    style.codeFont = true;
    style.textSize = 12.5;
    style.textColor = 0xFFB0B0C0;
    style.iconSize = 14;
    style.iconGap = 10;
    style.iconColor = colors::iconGrey;
    style.paddingX = 10;
    style.paddingY = 7;
    style.highlightOpacity = 0.14;
    return style;
}

} // namespace

void showQuickOpenDialog(QWidget *context, ProjectService &project, Theme &theme,
                         std::function<void(std::optional<ProjectFile>)> done)
{
    QList<ProjectFile> files = QuickOpenMatcher::collectFiles(project.files());
    if (files.isEmpty()) {
        done(std::nullopt);
        return;
    }
    auto *dialog = new detail::QuickOpenDialog(theme, std::move(files), project.rootPath().value_or(QString()),
                                               context ? context->window() : nullptr);
    // The result code is not needed: choose() is the only place that sets chosenFile(), so after a
    // cancel it is still nullopt.
    openModalDialog(dialog, [dialog, done = std::move(done)](int) { done(dialog->chosenFile()); });
}

namespace detail {

QuickOpenDialog::QuickOpenDialog(Theme &theme, QList<ProjectFile> files, const QString &rootPath, QWidget *parent)
    : SearchDialog(theme, QStringLiteral("फाइल छिटो खोल्नुहोस्"), QStringLiteral("फाइल नाम खोज्नुहोस्..."),
                   QStringLiteral("कुनै फाइल भेटिएन"), 420, parent)
    , m_matcher(std::move(files), rootPath)
    , m_model(new QuickOpenModel(m_matcher, this))
{
    setObjectName(QStringLiteral("quickOpenDialog"));
    resultList()->setItemDelegate(new SearchResultDelegate(theme, quickOpenRowStyle(), this));
    resultList()->setModel(m_model);
    // The filter sees key presses before the field does, so the arrows can move the highlight
    // while the focus stays in the text.
    searchField()->installEventFilter(this);
    connect(searchField(), &QLineEdit::textChanged, this, &QuickOpenDialog::setQuery);
    connect(searchField(), &QLineEdit::returnPressed, this, [this] { choose(m_selected); });
    connect(resultList(), &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    // Fills the list before anything is typed: an empty query scores 0 for each file, so all are
    // listed in path order.
    refresh();
}

int QuickOpenDialog::entryCount() const
{
    return m_model->rowCount();
}

QString QuickOpenDialog::relativePathAt(int row) const
{
    return m_model->index(row).data().toString();
}

bool QuickOpenDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == searchField() && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<const QKeyEvent &>(*event));
    return SearchDialog::eventFilter(watched, event);
}

// Only first presses count: a held arrow key moves the highlight one row.
bool QuickOpenDialog::handleKey(const QKeyEvent &event)
{
    // Returning false hands the repeated press on to the field instead of swallowing it.
    if (event.isAutoRepeat())
        return false;
    const int count = entryCount();
    switch (event.key()) {
    case Qt::Key_Up:
        // The highlight stops at the first and last row without wrapping, and the key is consumed
        // even when it cannot move.
        if (count > 0 && m_selected > 0)
            setSelected(m_selected - 1);
        return true;
    case Qt::Key_Down:
        if (count > 0 && m_selected < count - 1)
            setSelected(m_selected + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_selected);
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

void QuickOpenDialog::setQuery(const QString &text)
{
    m_query = text;
    // A row number means nothing in a new result, so the highlight returns to the best match.
    m_selected = 0;
    refresh();
}

void QuickOpenDialog::refresh()
{
    std::vector<QuickOpenMatcher::Match> entries = m_matcher.matchRanks(m_query);
    const int count = int(entries.size());
    // Keeps the highlight inside a shorter result: row 5 with 3 entries becomes row 2. With no
    // entries it stays as it is, and choose() rejects it.
    if (count > 0 && m_selected >= count)
        m_selected = count - 1;
    m_model->setEntries(std::move(entries), m_selected);
    showResults(count);
}

void QuickOpenDialog::setSelected(int row)
{
    m_selected = row;
    // Called only with a row inside the current result, as handleKey checks the bounds first.
    m_model->setHighlighted(row);
    // Keeps the highlighted row on screen, so Enter never opens a file the user cannot see.
    resultList()->scrollTo(m_model->index(row));
}

void QuickOpenDialog::choose(int row)
{
    // With an empty result Enter arrives here with row 0 and entryCount() 0, so nothing is chosen
    // and the dialog stays open.
    if (row < 0 || row >= entryCount())
        return;
    // The row leads to a rank and the rank to the file. This is stored before accept(), because
    // the callback reads chosenFile() once the dialog finishes.
    m_chosen = m_matcher.file(m_model->entries()[static_cast<size_t>(row)].rank);
    accept();
}

} // namespace detail
