#pragma once

#include <QObject>

class QAbstractButton;

// Makes a double click on a button count as one click. Learners double-click
// buttons out of habit; on a button whose second click undoes the first (run,
// then stop; show the panel, then hide it) or on which another button takes
// the place (the debug button's), the second click must do nothing.
class SingleClickButton : public QObject
{
    Q_OBJECT

public:
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SingleClickButton(QAbstractButton *button);
};
