#pragma once

#include "features/terminal/scrollback.h"

#include <QString>
#include <QStringView>

// One stream of a compile or run (standard output or standard error) as the
// console shows it while it is still arriving: the text as a whole is
// trimmed, exactly as the text of a finished run. White space at the start is
// dropped; white space at the end is held back until more text follows it, so
// blank lines at the end of a stream are never shown. The lines are kept in a
// bounded Scrollback (oldest lines dropped, long lines cut); the last line
// stays open until a line break ends it. Line breaks are "\n" and "\r\n".
class ConsoleText
{
public:
    explicit ConsoleText(Scrollback::Limits limits = Scrollback::defaultLimits);

    void append(QStringView text);
    // The end of the stream: held white space is dropped for good.
    void finish();
    void clear();

    const Scrollback &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The kept lines joined by line feeds (cut lines end with the marker).
    QString text() const;

private:
    void releaseHeld();

    Scrollback m_lines;
    // White space that ends the text so far: its first line continues the
    // last line of m_lines, each further one is a line of its own.
    Scrollback m_held;
    bool m_started = false;
    bool m_lineOpen = false;
    bool m_heldLineOpen = false;
};
