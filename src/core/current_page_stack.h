#pragma once

#include <QStackedWidget>

// A stack of pages that asks for the room of the page it shows. A plain
// QStackedWidget asks for the largest page's: a hidden page (the empty
// editor's picture, a panel's other tab) then holds the window's layout to
// its size, and on a small screen or at a large zoom the pages shown are
// squeezed under theirs, their texts cut.
class CurrentPageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit CurrentPageStack(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
