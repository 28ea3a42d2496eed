#pragma once

#include "core/ide_dialog.h"

class QLabel;
class QLineEdit;
class QListView;

// What quick open and the command palette share: a search field that has the
// focus when the dialog opens, and below it the list of results or, when
// nothing is listed, one grey line saying so. The list is as tall as its rows,
// up to a limit, and scrolls beyond it.
class SearchDialog : public IdeDialog
{
    Q_OBJECT

public:
    QLineEdit *searchField() const { return m_field; }
    QListView *resultList() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    SearchDialog(Theme &theme, const QString &title, const QString &hint, const QString &emptyText,
                 double contentWidth, QWidget *parent);

    // Shows the list when it has rows, the empty line otherwise.
    void showResults(int rowCount);

private:
    void applyTheme();

    double m_contentWidth;
    QLineEdit *m_field;
    QListView *m_list;
    QLabel *m_empty;
};
