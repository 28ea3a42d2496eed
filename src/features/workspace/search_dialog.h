#pragma once

#include "core/ide_dialog.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

// What quick open and the command palette share: a search field that has the
// focus when the dialog opens, and below it the list of results or, when
// nothing is listed, one grey line saying so. The dialog keeps one size while
// the user types: the list shows a fixed number of rows (fewer when the
// window is too low for them) and scrolls beyond them.
class SearchDialog : public IdeDialog
{
    Q_OBJECT

public:
    static constexpr int shownRows = 8;

    QLineEdit *searchField() const { return m_field; }
    QListView *resultList() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    SearchDialog(Theme &theme, const QString &title, const QString &hint, const QString &emptyText,
                 double contentWidth, QWidget *parent);

    // Shows the list when it has rows, the empty line otherwise.
    void showResults(int rowCount);
    void showEvent(QShowEvent *event) override;

private:
    void applyTheme();
    void fitToWindow();

    double m_contentWidth;
    QLineEdit *m_field;
    QStackedWidget *m_results;
    QListView *m_list;
    QLabel *m_empty;
};
