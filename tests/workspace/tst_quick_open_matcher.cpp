/*
 * Checks how paths are scored, filtered, sorted and shortened by calling the matcher directly,
 * with no dialog or disk. Two data tables pin down the static scoring and path functions, and
 * small hand-made trees cover walking and ranking. The last test compares the matcher with a plain
 * loop that scores each file and sorts the hits.
 */
#include "features/workspace/quick_open_matcher.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// The name is what follows the last backslash. Without one, lastIndexOf gives -1 and the + 1 makes
// the whole path the name, so a path with forward slashes would keep them in its name.
ProjectFile fileAt(const QString &path)
{
    return {path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1), path, false, {}};
}

ProjectFile folderAt(const QString &path, QList<ProjectFile> children)
{
    return {path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1), path, true, std::move(children)};
}

QStringList relativePaths(const QList<QuickOpenEntry> &entries)
{
    QStringList out;
    for (const QuickOpenEntry &entry : entries)
        out.append(entry.relativePath);
    return out;
}

} // namespace

class TstQuickOpenMatcher : public QObject
{
    Q_OBJECT

private slots:
    void fuzzyScore_data();
    void fuzzyScore();
    void upperCaseQueryScoresLikeLowerCase();
    void emptyQueryListsEveryFileInPathOrder();
    void relativePath_data();
    void relativePath();
    void collectFilesWalksFoldersInPlace();
    void contiguousMatchesRankAboveScatteredOnes();
    void equalScoresFollowTheRelativePath();
    void lengthChangingLowerCaseKeepsPathsApart();
    void largeProjectTypedLetterByLetterMatchesScoringEachFile();
};

void TstQuickOpenMatcher::fuzzyScore_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::optional<int>>("score");

    const QString main = QStringLiteral("src\\main.tvk");
    // A query found in one piece scores 1000 minus its index: "main" starts at 4, so 996.
    QTest::newRow("substring main") << main << "main" << std::optional<int>(996);
    // The scattered rows come to the number of query letters plus one: "smt" is 3 + 1, "mn" is 2 +
    // 1. In "abxc" below, a and b stand side by side, which adds another point: 3 + 1 + 1 = 5.
    QTest::newRow("scattered smt") << main << "smt" << std::optional<int>(4);
    QTest::newRow("scattered mn") << main << "mn" << std::optional<int>(3);
    QTest::newRow("no match mx") << main << "mx" << std::optional<int>();
    QTest::newRow("empty query") << main << "" << std::optional<int>(0);
    QTest::newRow("match at the start") << main << "src" << std::optional<int>(1000);
    // "main" occurs at 2 and at 7; 1000 - 2 shows that the earlier one counts.
    QTest::newRow("first occurrence counts") << QStringLiteral("a\\main\\main.tvk") << "main"
                                             << std::optional<int>(998);
    QTest::newRow("adjacent run then gap") << QStringLiteral("abxc") << "abc" << std::optional<int>(5);
    QTest::newRow("query longer than candidate") << QStringLiteral("ab") << "abc" << std::optional<int>();
    // Indexes count UTF-16 units: three for the folder's name and one for the separator put the
    // match at 4.
    QTest::newRow("devanagari substring") << QStringLiteral("पाठ\\नमस्ते.tvk") << QStringLiteral("नमस्ते")
                                          << std::optional<int>(996);
}

void TstQuickOpenMatcher::fuzzyScore()
{
    QFETCH(QString, candidate);
    QFETCH(QString, query);
    QFETCH(std::optional<int>, score);
    QCOMPARE(QuickOpenMatcher::fuzzyScore(candidate, query), score);
}

void TstQuickOpenMatcher::upperCaseQueryScoresLikeLowerCase()
{
    // Matching ignores the case of both query and path, yet the entry keeps the path as written,
    // capital M included.
    QuickOpenMatcher matcher({fileAt(QStringLiteral("C:\\p\\src\\Main.tvk"))}, QStringLiteral("C:\\p"));
    const QList<QuickOpenEntry> upper = matcher.matches(QStringLiteral("MAIN"));
    const QList<QuickOpenEntry> lower = matcher.matches(QStringLiteral("main"));
    QCOMPARE(upper.size(), 1);
    QCOMPARE(upper.first().score, 996);
    QCOMPARE(lower.first().score, 996);
    QCOMPARE(upper.first().relativePath, QStringLiteral("src\\Main.tvk"));
}

void TstQuickOpenMatcher::emptyQueryListsEveryFileInPathOrder()
{
    const QList<ProjectFile> tree{
        folderAt(QStringLiteral("C:\\p\\src"), {fileAt(QStringLiteral("C:\\p\\src\\b.tvk")),
                                                 folderAt(QStringLiteral("C:\\p\\src\\empty"), {})}),
        fileAt(QStringLiteral("C:\\p\\a.tvk")),
    };
    // collectFiles gives b.tvk first, because it walks src before it comes to a.tvk. With every
    // score 0, the relative path alone decides and puts a.tvk on top. The folder without files
    // leaves no trace.
    QuickOpenMatcher matcher(QuickOpenMatcher::collectFiles(tree), QStringLiteral("C:\\p"));
    const QList<QuickOpenEntry> entries = matcher.matches(QString());
    QCOMPARE(relativePaths(entries), (QStringList{QStringLiteral("a.tvk"), QStringLiteral("src\\b.tvk")}));
    QVERIFY(std::all_of(entries.begin(), entries.end(), [](const QuickOpenEntry &e) { return e.score == 0; }));
    QCOMPARE(entries.at(1).file, fileAt(QStringLiteral("C:\\p\\src\\b.tvk")));
}

void TstQuickOpenMatcher::relativePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("relative");

    QTest::newRow("root-level file is bare") << "C:\\p\\notes.txt" << "C:\\p" << "notes.txt";
    QTest::newRow("nested file") << "C:\\p\\src\\main.tvk" << "C:\\p" << "src\\main.tvk";
    QTest::newRow("forward slash separator") << "/home/ram/p/src/a.tvk" << "/home/ram/p" << "src/a.tvk";
    // The root is taken off by its length, not by comparison: "C:\p" has 4 characters, so "D:\q"
    // goes, and then one separator.
    QTest::newRow("prefix dropped by length only") << "D:\\q\\x.tvk" << "C:\\p" << "x.tvk";
    QTest::newRow("path shorter than root kept") << "a.tvk" << "C:\\project" << "a.tvk";
    QTest::newRow("only one separator dropped") << "C:\\p\\\\x.tvk" << "C:\\p" << "\\x.tvk";
    QTest::newRow("no project folder") << "\\x.tvk" << "" << "x.tvk";
}

void TstQuickOpenMatcher::relativePath()
{
    QFETCH(QString, path);
    QFETCH(QString, rootPath);
    QFETCH(QString, relative);
    QCOMPARE(QuickOpenMatcher::relativePathOf(path, rootPath), relative);
}

void TstQuickOpenMatcher::collectFilesWalksFoldersInPlace()
{
    // Depth first, in the order the tree gives: into z, into y for 1, back for 2, then 3. Sorting
    // by path would give 3, 2, 1, so the test shows that no sorting happens here.
    const QList<ProjectFile> tree{
        folderAt(QStringLiteral("C:\\p\\z"), {folderAt(QStringLiteral("C:\\p\\z\\y"), {fileAt(QStringLiteral("C:\\p\\z\\y\\1"))}),
                                               fileAt(QStringLiteral("C:\\p\\z\\2"))}),
        fileAt(QStringLiteral("C:\\p\\3")),
    };
    QStringList order;
    for (const ProjectFile &file : QuickOpenMatcher::collectFiles(tree))
        order.append(file.name);
    QCOMPARE(order, (QStringList{"1", "2", "3"}));
}

void TstQuickOpenMatcher::contiguousMatchesRankAboveScatteredOnes()
{
    // Given in an order unlike the expected one. "main" starts at 0 in main.tvk (1000) and at 4 in
    // x\domain.tvk (996); m_a_i_n.tvk has it letter by letter (4 + 1 = 5), and other.tvk lacks an
    // "m" and is dropped.
    QuickOpenMatcher matcher({fileAt(QStringLiteral("C:\\p\\m_a_i_n.tvk")), fileAt(QStringLiteral("C:\\p\\x\\domain.tvk")),
                                    fileAt(QStringLiteral("C:\\p\\main.tvk")), fileAt(QStringLiteral("C:\\p\\other.tvk"))},
                                   QStringLiteral("C:\\p"));
    const QList<QuickOpenEntry> entries = matcher.matches(QStringLiteral("main"));
    QCOMPARE(relativePaths(entries),
             (QStringList{QStringLiteral("main.tvk"), QStringLiteral("x\\domain.tvk"), QStringLiteral("m_a_i_n.tvk")}));
    QCOMPARE(entries.at(1).score, 996);
    QCOMPARE(entries.at(2).score, 5);
}

void TstQuickOpenMatcher::equalScoresFollowTheRelativePath()
{
    QuickOpenMatcher matcher({fileAt(QStringLiteral("C:\\p\\c.tvk")), fileAt(QStringLiteral("C:\\p\\a.tvk")),
                                    fileAt(QStringLiteral("C:\\p\\b.tvk"))},
                                   QStringLiteral("C:\\p"));
    // ".tvk" sits at index 1 in each path, so all three score 999 and the path settles the tie.
    QCOMPARE(relativePaths(matcher.matches(QStringLiteral(".tvk"))),
             (QStringList{QStringLiteral("a.tvk"), QStringLiteral("b.tvk"), QStringLiteral("c.tvk")}));
}

void TstQuickOpenMatcher::lengthChangingLowerCaseKeepsPathsApart()
{
    // U+0130 lower-cases to two code units; the paths after it must still be
    // scored as their own text.
    const QString dotted = QStringLiteral("C:\\p\\\u0130zmir.tvk");
    QuickOpenMatcher matcher({fileAt(dotted), fileAt(QStringLiteral("C:\\p\\abc.tvk"))}, QStringLiteral("C:\\p"));
    const QList<QuickOpenEntry> entries = matcher.matches(QStringLiteral("abc"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().score, 1000);
    const QString lowered = QStringLiteral("\u0130zmir.tvk").toLower();
    QCOMPARE(lowered.size(), QStringLiteral("\u0130zmir.tvk").size() + 1);
    // In the lowered text "zmir" follows two units, so the score is 998, not the 999 that the
    // original spelling would suggest.
    QCOMPARE(matcher.matches(QStringLiteral("zmir")).first().score, 1000 - int(lowered.indexOf(QLatin1String("zmir"))));
}

void TstQuickOpenMatcher::largeProjectTypedLetterByLetterMatchesScoringEachFile()
{
    // Large enough to be scored in parallel parts.
    QRandomGenerator random(7);
    const QString letters = QStringLiteral("abcdemnstvx\\");
    QList<ProjectFile> files;
    for (int i = 0; i < 120000; ++i) {
        QString path = QStringLiteral("R:\\root\\");
        const int length = 3 + random.bounded(20);
        // The backslash has to stay last in `letters`: the bound is one lower for the first and
        // last character, which shuts it out there. So no relative path starts with a separator
        // and no file name is empty.
        for (int k = 0; k < length; ++k)
            path += letters.at(random.bounded(letters.size() - (k == 0 || k == length - 1 ? 1 : 0)));
        files.append(fileAt(path));
    }
    QuickOpenMatcher matcher(files, QStringLiteral("R:\\root"));

    // Typed a letter at a time, with a deleted letter and a new start in between.
    const QStringList typing{"m", "ma", "mai", "main", "mai", "maiN", "Smt", "s", "de", "dev", "", "x"};
    // One matcher serves the whole sequence, so anything it keeps from one query to the next is
    // tested too. The pool has no "i", so "mai" and "main" empty the list and "Smt" has to fill it
    // again.
    for (const QString &query : typing) {
        QList<QuickOpenEntry> expected;
        for (const ProjectFile &file : std::as_const(files)) {
            const QString relative = QuickOpenMatcher::relativePathOf(file.path, QStringLiteral("R:\\root"));
            if (const auto score = QuickOpenMatcher::fuzzyScore(relative.toLower(), query.toLower()))
                expected.append({file, relative, *score});
        }
        // Higher scores first, then path order. Short random paths repeat, and such twins may come
        // in either order, so the loop below compares path and score but not the file.
        std::stable_sort(expected.begin(), expected.end(), [](const QuickOpenEntry &a, const QuickOpenEntry &b) {
            return a.score != b.score ? a.score > b.score : a.relativePath < b.relativePath;
        });
        const QList<QuickOpenEntry> actual = matcher.matches(query);
        // The sizes are compared first so that the loop cannot index past the end of `expected`.
        QVERIFY2(actual.size() == expected.size(), qPrintable(query));
        for (qsizetype i = 0; i < actual.size(); ++i) {
            QCOMPARE(actual.at(i).relativePath, expected.at(i).relativePath);
            QCOMPARE(actual.at(i).score, expected.at(i).score);
        }
    }
}

QTEST_APPLESS_MAIN(TstQuickOpenMatcher)
#include "tst_quick_open_matcher.moc"
