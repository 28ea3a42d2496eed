#pragma once

#include "features/project/project_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// One result row of quick open.
struct QuickOpenEntry
{
    ProjectFile file;
    QString relativePath; // what the row shows and what the query is matched against
    int score = 0;
};

// The files of a project as quick open searches them. The relative paths are
// prepared once when the dialog opens (the list does not change while it is
// open), so that each keystroke only scans one packed buffer of lower-cased
// text; the result is the same as scoring every file afresh.
class QuickOpenMatcher
{
public:
    struct Match
    {
        int rank;  // position in the relative-path order, see relativePath(rank)
        int score;
    };

    QuickOpenMatcher(QList<ProjectFile> files, const QString &rootPath);

    // Every file of the tree, depth-first in stored order; folders are walked in
    // place and never listed.
    static QList<ProjectFile> collectFiles(const QList<ProjectFile> &nodes);
    // The path without its first rootPath.size() characters (dropped by length,
    // when the path is at least that long), then without one leading '\' or '/'.
    static QString relativePathOf(const QString &path, const QString &rootPath);
    // Both arguments already lower-case. 0 for an empty query; 1000 minus the
    // index of the first occurrence for a contiguous match; otherwise the sum of
    // a greedy left-to-right walk (2 for the first and each adjacent match, 1
    // for the others); nullopt when not every query character is found.
    static std::optional<int> fuzzyScore(QStringView candidate, QStringView query);

    int size() const { return int(m_files.size()); }
    const QString &relativePath(int rank) const { return m_relativePaths.at(rank); }
    const ProjectFile &file(int rank) const { return m_files.at(m_fileOfRank.at(rank)); }

    // The matching files for a query, highest score first; files of equal
    // score in the order of their relative paths. A query that extends the
    // previous one scores only the files that matched that one.
    std::vector<Match> matchRanks(const QString &query);
    // The same result as full entries.
    QList<QuickOpenEntry> matches(const QString &query);

private:
    // Scores the ranks ranks[first..end), or the ranks first..end-1 themselves when ranks is null.
    void scoreRanks(const int *ranks, int first, int end, QStringView query, std::vector<Match> &out) const;

    QList<ProjectFile> m_files;
    std::vector<int> m_fileOfRank;   // rank -> index into m_files
    QStringList m_relativePaths;     // by rank
    QString m_lowerText;             // the lower-cased relative paths by rank, packed
    std::vector<int> m_lowerStarts;  // rank -> offset into m_lowerText; one extra end offset
    std::vector<quint64> m_masks;    // rank -> the character buckets of its lower-cased path
    std::optional<QString> m_lastQuery;  // lower-cased
    std::vector<int> m_lastCandidates;   // the ranks that matched it, ascending
};
