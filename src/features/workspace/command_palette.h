#pragma once

#include "features/workspace/search_dialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Shows the command palette over the window of context; done receives the id
// of the chosen command, or nullopt when the palette closed without a choice.
void showCommandPaletteDialog(QWidget *context, Theme &theme, std::function<void(std::optional<QString>)> done);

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
// id, in their fixed order. The first listed row is highlighted: Enter runs it.
class CommandPaletteDialog : public SearchDialog
{
    Q_OBJECT

public:
    explicit CommandPaletteDialog(Theme &theme, QWidget *parent = nullptr);

    static const QList<CommandEntry> &commands();
    // The commands whose lower-cased label or id contains the lower-cased query,
    // in table order; all of them for an empty query.
    static QList<CommandEntry> listedEntries(const QString &query);

    // The chosen id once the dialog has been accepted.
    const std::optional<QString> &chosenId() const { return m_chosen; }

private:
    void setQuery(const QString &text);
    void choose(int row);

    CommandPaletteModel *m_model;
    std::optional<QString> m_chosen;
};

} // namespace detail
