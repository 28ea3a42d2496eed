#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A place in a file named in program output ("PATH:LINE:COLUMN" or
// "PATH:LINE"), as the compiler reports errors.
struct LocationLink
{
    // Where the link's text lies in the output line.
    qsizetype start = 0;
    qsizetype length = 0;
    // The file, absolute, with native separators.
    QString path;
    // 1-based; column counts UTF-16 code units and is 1 when the text gives none.
    int line = 1;
    int column = 1;

    friend bool operator==(const LocationLink &, const LocationLink &) = default;
};

namespace location_links {

// Every PATH:LINE[:COLUMN] in one line of output whose PATH names an existing
// file. A relative PATH is looked up in each of folders in turn. A PATH that
// holds spaces is found at the start of the line, where the compiler puts it.
QList<LocationLink> find(QStringView line, const QStringList &folders);

// The link of links that covers position in its line, or nullptr.
const LocationLink *at(const QList<LocationLink> &links, qsizetype position);

} // namespace location_links
