#pragma once

class QAbstractScrollArea;

// Lets a view that scrolls give up its height down to one line of its font
// where the window is too low for everything (a small screen at a large
// zoom), so that the bars around it, whose texts would be cut, keep theirs.
// Qt's own minimum keeps the view's scroll bars whole: four or five lines at
// zoom 2.0. Call it again after the view's font changes.
void shrinkToOneLine(QAbstractScrollArea &view);
