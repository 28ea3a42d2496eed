/*
 * Filters the IDE's commands, or the shown file's declarations after '@', into one list and
 * reports the picked row to the caller. Edits of the search field reach setQuery, which refills
 * the model; Enter or a click reaches choose, which stores an id or a symbol and accepts the
 * dialog. Both test the first character of the same text, so the model's rows and m_listedSymbols
 * stay in step. The caller's handlers run once the dialog has finished and read the choice from
 * it.
 */
#include "features/workspace/command_palette.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/modal_dialog.h"
#include "core/search_result_delegate.h"
#include "core/theme.h"
#include "features/commands/ide_commands.h"

#include <QAbstractListModel>
#include <QLabel>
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

    // The list is swapped as a whole inside a model reset, so views drop indexes that belonged to
    // the old rows.
    void setEntries(QList<CommandEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }

    // A valid parent is a row, and rows of a flat list have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CommandEntry &entry = m_entries.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return entry.label;
        // Tied to the position, not to the view's selection, to match choose(0) on Enter.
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
    // With no symbol request the palette has no declarations to offer, so the symbol handler can
    // be empty.
    showCommandPaletteDialog(context, theme, QString(), {}, std::move(done), [](const DocumentSymbol &) {});
}

void showCommandPaletteDialog(QWidget *context, Theme &theme, const QString &initialQuery, SymbolRequest symbols,
                              std::function<void(std::optional<QString>)> runCommand,
                              std::function<void(const DocumentSymbol &)> goToSymbol)
{
    auto *dialog = new detail::CommandPaletteDialog(theme, context ? context->window() : nullptr);
    // Requested before the initial query is set: an answer given at once is stored and then
    // filtered by it, while a late one makes setSymbols run the current query again. The dialog is
    // the request's context, which keeps an answer from reaching the captured pointer after the
    // dialog is gone.
    if (symbols)
        symbols(dialog, [dialog](const QList<DocumentSymbol> &found) { dialog->setSymbols(found); });
    // "@" emits textChanged and so switches to declarations; an empty query changes nothing, and
    // the list made by the constructor stays.
    dialog->searchField()->setText(initialQuery);
    // The result code is not needed: a rejected dialog has neither choice set, so runCommand
    // receives nullopt.
    openModalDialog(dialog, [dialog, runCommand = std::move(runCommand), goToSymbol = std::move(goToSymbol)](int) {
        if (dialog->chosenSymbol())
            goToSymbol(*dialog->chosenSymbol());
        else
            runCommand(dialog->chosenId());
    });
}

namespace detail {

// The commands the palette offers, in the order of the IDE's command list.
const QList<CommandEntry> &CommandPaletteDialog::commands()
{
    // Built on the first call and kept until the program ends, so returned references stay valid.
    static const QList<CommandEntry> entries = [] {
        QList<CommandEntry> offered;
        for (const CommandDefinition &definition : ide_commands::all()) {
            if (!definition.inPalette)
                continue;
            // The palette's own text wins over the general one, here and for the label; nullopt
            // means that both shortcuts are empty.
            const QString shortcut = definition.paletteShortcut.isEmpty() ? definition.shortcut : definition.paletteShortcut;
            offered.append({definition.paletteLabel.isEmpty() ? definition.label : definition.paletteLabel, definition.icon, definition.id,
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

namespace {

char16_t symbolIcon(int kind)
{
    switch (kind) {
    case 5:   // class
        return icons::dataObject;
    case 8:   // field
        return icons::label;
    default:  // function, method, constructor
        return icons::functions;
    }
}

} // namespace

QList<CommandEntry> CommandPaletteDialog::symbolEntries(const QList<DocumentSymbol> &symbols)
{
    QList<CommandEntry> entries;
    entries.reserve(symbols.size());
    for (const DocumentSymbol &symbol : symbols) {
        // A name "b" in container "A" is listed as "A.b"; without a container it is just "b".
        const QString label = symbol.container.isEmpty() ? symbol.name : symbol.container + u'.' + symbol.name;
        // The id stays empty because choose finds a declaration by its row. One entry per symbol,
        // in the same order, is what makes that lookup right.
        entries.append({label, symbolIcon(symbol.kind), QString(),
                        symbol.detail.isEmpty() ? std::nullopt : std::optional<QString>(symbol.detail)});
    }
    return entries;
}

void CommandPaletteDialog::setSymbols(const QList<DocumentSymbol> &symbols)
{
    m_symbols = symbols;
    setQuery(searchField()->text());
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
    // With nothing listed, choose(0) fails its range check and does nothing.
    connect(searchField(), &QLineEdit::returnPressed, this, [this] { choose(0); });
    connect(resultList(), &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    // The field is still empty and has sent no signal, so this call fills the list with all the
    // commands.
    setQuery(QString());
}

void CommandPaletteDialog::setQuery(const QString &text)
{
    const bool symbolQuery = text.startsWith(u'@');
    // "@run" searches for "run", and "@" alone for an empty string. A command query clears the
    // list, so no old matches remain.
    m_listedSymbols = symbolQuery ? document_symbols::matching(m_symbols, text.mid(1)) : QList<DocumentSymbol>();
    m_model->setEntries(symbolQuery ? symbolEntries(m_listedSymbols) : listedEntries(text));
    emptyLabel()->setText(symbolQuery ? QStringLiteral("यो फाइलमा कुनै कार्य वा प्रकार भेटिएन")
                                      : QStringLiteral("कुनै कमाण्ड भेटिएन"));
    showResults(m_model->rowCount());
}

void CommandPaletteDialog::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (searchField()->text().startsWith(u'@'))
        m_chosenSymbol = m_listedSymbols.at(row);
    else
        m_chosen = m_model->entries().at(row).id;
    accept();
}

} // namespace detail
