#pragma once

#include <QString>
#include <QStringList>

// Lines of Tarvik code for editor tests: a call, a string and a comment on
// each line, no block comment.
inline QString linesOfCode(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("x%1 = foo(%1) + 'a' # note").arg(i);
    return lines.join(u'\n');
}
