#pragma once

#include "features/workspace/quick_open_matcher.h"
#include "features/workspace/search_dialog.h"

#include <functional>
#include <optional>

class ProjectService;

// Collects the project's files and, when there is at least one, shows the
// quick open dialog over the window of context; done receives the chosen file,
// or nullopt when the user cancels or the project has no file (then at once,
// without a dialog).
void showQuickOpenDialog(QWidget *context, ProjectService &project, Theme &theme,
                         std::function<void(std::optional<ProjectFile>)> done);

namespace detail {

class QuickOpenModel;

// "फाइल छिटो खोल्नुहोस्": a search field over the project's files, matched
// again on every change of the text. Up and Down move the highlight, Enter
// chooses the highlighted file, a click chooses any row, Escape cancels.
class QuickOpenDialog : public SearchDialog
{
    Q_OBJECT

public:
    QuickOpenDialog(Theme &theme, QList<ProjectFile> files, const QString &rootPath, QWidget *parent = nullptr);

    int selected() const { return m_selected; }
    int entryCount() const;
    QString relativePathAt(int row) const;
    // The chosen file once the dialog has been accepted.
    const std::optional<ProjectFile> &chosenFile() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(const QKeyEvent &event);
    void setQuery(const QString &text);
    void refresh();
    void setSelected(int row);
    void choose(int row);

    QuickOpenMatcher m_matcher;
    QuickOpenModel *m_model;
    QString m_query;
    int m_selected = 0;
    std::optional<ProjectFile> m_chosen;
};

} // namespace detail
