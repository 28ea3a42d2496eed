#include "core/scroll_room.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>

void shrinkToOneLine(QAbstractScrollArea &view)
{
    view.setMinimumHeight(QFontMetrics(view.font()).lineSpacing() + 2 * view.frameWidth());
}
