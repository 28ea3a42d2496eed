#pragma once

#include "features/terminal/scrollback.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>

// Escape sequences in a stream of program output, one line at a time. Colour
// escapes (ESC [ … m: reset, bold, the sixteen foreground colours and the
// default colour) become styles; every other escape sequence is dropped, never
// shown. The style carries over from one line to the next, as in a terminal.
class EscapeFilter
{
public:
    explicit EscapeFilter(QRgb defaultColor);

    // True while the style is the stream's default: a line without escapes
    // can then be shown as it is.
    bool hasDefaultStyle() const { return m_style == TextStyle{m_defaultColor, false}; }
    StyledText filter(QStringView line);

private:
    qsizetype skipSequence(QStringView line, qsizetype escape);
    void applyGraphics(QStringView parameters);

    QRgb m_defaultColor;
    TextStyle m_style;
};
