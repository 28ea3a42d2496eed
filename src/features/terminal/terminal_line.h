#pragma once

#include <QRgb>
#include <QString>

// One line of terminal output, without its line break, in the colour it is drawn in.
struct TerminalLine
{
    QString text;
    QRgb color = 0;

    friend bool operator==(const TerminalLine &, const TerminalLine &) = default;
};
