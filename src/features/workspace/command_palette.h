#pragma once

#include "features/lsp/document_symbols.h"
#include "features/workspace/search_dialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Shows the command palette over the window of context; done receives the id
// of the chosen command, or nullopt when the palette closed without a choice.
void showCommandPaletteDialog(QWidget *context, Theme &theme, std::function<void(std::optional<QString>)> done);

// Asks for the shown file's functions and classes; the handler may run later,
// and not at all once context is gone.
using SymbolRequest = std::function<void(QObject *context, std::function<void(const QList<DocumentSymbol> &)>)>;

// The palette that also lists the shown file's functions and classes while
// the query begins with '@' (an initial query of "@" opens it there): a
// chosen command's id goes to runCommand, a chosen declaration to goToSymbol.
void showCommandPaletteDialog(QWidget *context, Theme &theme, const QString &initialQuery, SymbolRequest symbols,
                              std::function<void(std::optional<QString>)> runCommand,
                              std::function<void(const DocumentSymbol &)> goToSymbol);

namespace detail {

// One command the palette offers; the workspace maps the id to its command.
struct CommandEntry
{
    QString label;
    char16_t icon;
    QString id;
    std::optional<QString> shortcut; // shown only; the keys are bound by the workspace
};

class CommandPaletteModel;

// "कमाण्ड प्यालेट": the fixed commands filtered by a substring of their label or
// id, in their fixed order; after '@', the given declarations filtered by the
// rest. The first listed row is highlighted: Enter runs it.
class CommandPaletteDialog : public SearchDialog
{
    Q_OBJECT

public:
    explicit CommandPaletteDialog(Theme &theme, QWidget *parent = nullptr);

    static const QList<CommandEntry> &commands();
    // The commands whose lower-cased label or id contains the lower-cased query,
    // in table order; all of them for an empty query.
    static QList<CommandEntry> listedEntries(const QString &query);

    // The declarations listed after '@' (none until they are given).
    void setSymbols(const QList<DocumentSymbol> &symbols);
    // The listed rows for a query beginning with '@'.
    static QList<CommandEntry> symbolEntries(const QList<DocumentSymbol> &symbols);

    // The chosen id or declaration once the dialog has been accepted.
    const std::optional<QString> &chosenId() const { return m_chosen; }
    const std::optional<DocumentSymbol> &chosenSymbol() const { return m_chosenSymbol; }

private:
    void setQuery(const QString &text);
    void choose(int row);

    CommandPaletteModel *m_model;
    QList<DocumentSymbol> m_symbols;
    QList<DocumentSymbol> m_listedSymbols;   // while the query begins with '@'
    std::optional<QString> m_chosen;
    std::optional<DocumentSymbol> m_chosenSymbol;
};

} // namespace detail
