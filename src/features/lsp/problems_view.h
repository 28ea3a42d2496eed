#pragma once

#include <QWidget>

class ProblemsModel;
class QLabel;
class QListView;
class QStackedWidget;
class Theme;

// The bottom panel's list of problems in the open files: the message, its
// FILE:LINE:COLUMN at the trailing edge; a click asks for that place. One grey
// line says so while there are none.
class ProblemsView : public QWidget
{
    Q_OBJECT

public:
    ProblemsView(ProblemsModel &model, Theme &theme, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }

signals:
    // 1-based line and column, as tarvik names places.
    void locationActivated(const QString &path, int line, int column);

private:
    void showRowsOrEmpty();
    void applyTheme();

    ProblemsModel &m_model;
    Theme &m_theme;
    QStackedWidget *m_stack;
    QListView *m_list;
    QLabel *m_empty;
};
