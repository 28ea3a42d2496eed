#pragma once

#include <QObject>

class QWidget;

// Keeps Tab and Shift+Tab in a one-line field that has no use for them. Qt
// would move the keys on to whichever widget comes next in the window (the
// editor, a tool bar button), where the next letters typed would change the
// program or go nowhere.
class TabKeeper : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TabKeeper(QWidget *field);
};
