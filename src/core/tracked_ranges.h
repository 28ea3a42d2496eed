#pragma once

#include "core/text_range.h"

#include <QList>
#include <QObject>

class QTextDocument;

// Ranges of a document's text that move with its edits as text cursors do:
// text typed before a range pushes it on, text typed at its end widens it, a
// range whose text goes shrinks to where the text was. Unlike text cursors
// they cost nothing to place (a text cursor lays out, and so shapes, the line
// it is placed in), so thousands of them are placed at once. Several edits
// made as one step move the ranges inside them to the end of what changed.
class TrackedRanges : public QObject
{
    Q_OBJECT

public:
    explicit TrackedRanges(QTextDocument &document, QObject *parent = nullptr);

    // Each range's ends in either order.
    void setRanges(const QList<TextRange> &ranges);
    const QList<TextRange> &ranges() const { return m_ranges; }

private:
    void follow(int from, int charsRemoved, int charsAdded);

    QList<TextRange> m_ranges;
};
