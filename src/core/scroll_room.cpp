#include "core/scroll_room.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScrollBar>

// The line stays readable above a horizontal scroll bar, where one may show.
void shrinkToOneLine(QAbstractScrollArea &view)
{
    const int scrollBar = view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : view.horizontalScrollBar()->sizeHint().height();
    view.setMinimumHeight(QFontMetrics(view.font()).lineSpacing() + scrollBar + 2 * view.frameWidth());
}
