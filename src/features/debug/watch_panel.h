#pragma once

#include <QWidget>

class DebugSession;
class QLineEdit;
class Theme;
class VariablesModel;
class VariablesView;

// The watch list: expressions the user types, evaluated in the selected frame
// at every stop. Enter adds the typed expression; Delete removes the selected
// one.
class WatchPanel : public QWidget
{
    Q_OBJECT

public:
    WatchPanel(DebugSession &session, Theme &theme, QWidget *parent = nullptr);

    QLineEdit *inputField() const { return m_input; }
    VariablesView *view() const { return m_view; }
    VariablesModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    DebugSession &m_session;
    Theme &m_theme;
    QLineEdit *m_input;
    VariablesModel *m_model;
    VariablesView *m_view;
};
