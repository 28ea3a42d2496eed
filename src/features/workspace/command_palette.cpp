#include "features/workspace/command_palette.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/modal_dialog.h"
#include "core/search_result_delegate.h"
#include "core/theme.h"
#include "features/commands/ide_commands.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace detail {

// The listed commands; the first row is the one Enter runs.
class CommandPaletteModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<CommandEntry> &entries() const { return m_entries; }

    void setEntries(QList<CommandEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CommandEntry &entry = m_entries.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return entry.label;
        case search_result_roles::highlighted:
            return index.row() == 0;
        case search_result_roles::glyph:
            return int(entry.icon);
        case search_result_roles::trailing:
            return entry.shortcut.value_or(QString());
        default:
            return {};
        }
    }

private:
    QList<CommandEntry> m_entries;
};

} // namespace detail

namespace {

constexpr QRgb closeColor = 0xFF9E9E9E;

} // namespace

void showCommandPaletteDialog(QWidget *context, Theme &theme, std::function<void(std::optional<QString>)> done)
{
    auto *dialog = new detail::CommandPaletteDialog(theme, context ? context->window() : nullptr);
    openModalDialog(dialog, [dialog, done = std::move(done)](int) { done(dialog->chosenId()); });
}

namespace detail {

// The commands the palette offers, in the order of the IDE's command list.
const QList<CommandEntry> &CommandPaletteDialog::commands()
{
    static const QList<CommandEntry> entries = [] {
        QList<CommandEntry> offered;
        for (const CommandSpec &spec : ide_commands::all()) {
            if (!spec.inPalette)
                continue;
            const QString shortcut = spec.paletteShortcut.isEmpty() ? spec.shortcut : spec.paletteShortcut;
            offered.append({spec.paletteLabel.isEmpty() ? spec.label : spec.paletteLabel, spec.icon, spec.id,
                            shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut)});
        }
        return offered;
    }();
    return entries;
}

QList<CommandEntry> CommandPaletteDialog::listedEntries(const QString &query)
{
    if (query.isEmpty())
        return commands();
    const QString needle = query.toLower();
    QList<CommandEntry> listed;
    for (const CommandEntry &entry : commands()) {
        if (entry.label.toLower().contains(needle) || entry.id.toLower().contains(needle))
            listed.append(entry);
    }
    return listed;
}

CommandPaletteDialog::CommandPaletteDialog(Theme &theme, QWidget *parent)
    : SearchDialog(theme, QStringLiteral("कमाण्ड प्यालेट"), QStringLiteral("कमाण्ड खोज्नुहोस्..."),
                   QStringLiteral("कुनै कमाण्ड भेटिएन"), 380, parent)
    , m_model(new CommandPaletteModel(this))
{
    setObjectName(QStringLiteral("commandPaletteDialog"));
    resultList()->setItemDelegate(new SearchResultDelegate(theme, SearchRowStyle(), this));
    resultList()->setModel(m_model);
    auto *close = addTextButton(QStringLiteral("बन्द (Esc)"), closeColor);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchField(), &QLineEdit::textChanged, this, &CommandPaletteDialog::setQuery);
    connect(searchField(), &QLineEdit::returnPressed, this, [this] { choose(0); });
    connect(resultList(), &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    setQuery(QString());
}

void CommandPaletteDialog::setQuery(const QString &text)
{
    m_model->setEntries(listedEntries(text));
    showResults(m_model->rowCount());
}

void CommandPaletteDialog::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_chosen = m_model->entries().at(row).id;
    accept();
}

} // namespace detail
