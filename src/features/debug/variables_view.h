#pragma once

#include <QHash>
#include <QTreeView>

class Theme;
class VariablesModel;

// A tree of variables (or watch expressions) with their values. Rows the
// user opened open again when the next stop brings them back, so a list
// being filled by a loop stays in view while stepping; scopes start open.
// Ctrl+C copies the current row as "name = value".
class VariablesView : public QTreeView
{
    Q_OBJECT

public:
    VariablesView(VariablesModel &model, Theme &theme, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reopenChildren(const QModelIndex &parent);
    void remember(const QModelIndex &index, bool open);
    void applyTheme();

    VariablesModel &m_model;
    Theme &m_theme;
    // The user's choice per row path; rows without one stay closed, scopes open.
    QHash<QString, bool> m_open;
};
