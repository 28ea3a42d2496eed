/*
 * Runs the path functions over tables of Windows and POSIX paths. They are given the separator as
 * an argument or work on either style, so both kinds of row run on one system. The paths are plain
 * strings and no file or folder is created for them. Most rows sit at an edge, where a simpler
 * comparison of strings would give the other answer.
 */
#include "core/paths.h"
#include "core/platform.h"

#include <QtTest>

class TstPaths : public QObject
{
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void isInside_data();
    void isInside();
    void restAfter();
    void staysInside_data();
    void staysInside();
    void lastComponentOfAnyStyle_data();
    void lastComponentOfAnyStyle();
    void windowsAbsolutePaths_data();
    void windowsAbsolutePaths();
};

void TstPaths::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows") << "C:\\work\\src\\main.tvk" << QChar('\\') << "main.tvk";
    QTest::newRow("posix") << "/work/src/main.tvk" << QChar('/') << "main.tvk";
    QTest::newRow("slash is no separator on windows") << "C:\\work/src/a.tvk" << QChar('\\') << "work/src/a.tvk";
    QTest::newRow("no separator") << "main.tvk" << QChar('/') << "main.tvk";
    QTest::newRow("trailing separator") << "C:\\work\\" << QChar('\\') << "";
}

void TstPaths::fileName()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    QCOMPARE(paths::fileName(path, separator), expected);
}

void TstPaths::isInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("expected");
    QTest::newRow("child") << "C:\\p\\src\\a.tvk" << "C:\\p\\src" << QChar('\\') << true;
    QTest::newRow("grandchild") << "/p/src/x/b.tvk" << "/p/src" << QChar('/') << true;
    // The folder's text is a prefix of the path here, but the next character is 2 and not the
    // separator, so a bare startsWith would be wrong.
    QTest::newRow("sibling extends the name") << "C:\\p\\src2\\c.tvk" << "C:\\p\\src" << QChar('\\') << false;
    QTest::newRow("the folder itself") << "/p/src" << "/p/src" << QChar('/') << false;
    // The comparison is exact even for Windows paths; callers have to pass both in the same case.
    QTest::newRow("case differs") << "C:\\P\\src\\a.tvk" << "C:\\p\\src" << QChar('\\') << false;
    QTest::newRow("other separator") << "C:\\p\\src/a.tvk" << "C:\\p\\src" << QChar('\\') << false;
}

void TstPaths::isInside()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QChar, separator);
    QFETCH(bool, expected);
    QCOMPARE(paths::isInside(path, folder, separator), expected);
}

void TstPaths::restAfter()
{
    // The rest keeps its leading separator, so folder plus rest gives the path again: C:\p\src and
    // \x\b.tvk.
    QCOMPARE(paths::restAfter("C:\\p\\src\\x\\b.tvk", "C:\\p\\src", '\\'), QString("\\x\\b.tvk"));
    QCOMPARE(paths::join("C:\\p\\lib", "a.tvk", '\\'), QString("C:\\p\\lib\\a.tvk"));
    // A path outside the folder gives an empty string, with the same src and src2 edge as in
    // isInside.
    QCOMPARE(paths::restAfter("C:\\p\\src2\\c.tvk", "C:\\p\\src", '\\'), QString());
    QCOMPARE(paths::fromTypedSlashes("src/util/", '\\'), QString("src\\util\\"));
}

void TstPaths::staysInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("expected");
    // The project is C:\p (backslashes) or /p (slashes).
    QTest::newRow("nested name") << "C:\\p\\src\\util\\a.tvk" << QChar('\\') << true;
    QTest::newRow("dots inside a name") << "/p/a..b/.hidden/x.tvk" << QChar('/') << true;
    // The colon counts as a drive mark only with the backslash separator; the same shape is
    // refused in the drive letter row below.
    QTest::newRow("colon in a posix name") << "/p/C:/x" << QChar('/') << true;
    QTest::newRow("up one level") << "/p/../escape.tvk" << QChar('/') << false;
    QTest::newRow("up from a subfolder") << "C:\\p\\src\\..\\..\\moved_out.tvk" << QChar('\\') << false;
    // With the backslash separator a slash splits components as well, unlike in fileName and
    // isInside; otherwise src/../../x would pass as one odd name.
    QTest::newRow("up through a slash on windows") << "C:\\p\\src/../../x" << QChar('\\') << false;
    // As text this resolves to /p/x.tvk, inside the project, but if link is a symbolic link, ..
    // leads to the parent of its target. So any .. component is refused rather than resolved.
    QTest::newRow("up through a link") << "/p/link/../x.tvk" << QChar('/') << false;
    QTest::newRow("current folder") << "/p/./x.tvk" << QChar('/') << false;
    // Appending /etc/x to /p/ leaves an empty component between the two slashes, and that is
    // refused.
    QTest::newRow("absolute path appended") << "/p//etc/x" << QChar('/') << false;
    QTest::newRow("drive letter appended") << "C:\\p\\D:\\x" << QChar('\\') << false;
    QTest::newRow("dots that windows drops") << "C:\\p\\...\\x" << QChar('\\') << false;
    QTest::newRow("the project itself") << "/p" << QChar('/') << false;
    QTest::newRow("a sibling of the project") << "/p2/x.tvk" << QChar('/') << false;
}

void TstPaths::staysInside()
{
    QFETCH(QString, path);
    QFETCH(QChar, separator);
    QFETCH(bool, expected);
    // The root follows from the separator, so a row must write its path under the matching one or
    // it tests nothing but the prefix.
    const QString root = separator == QLatin1Char('/') ? QStringLiteral("/p") : QStringLiteral("C:\\p");
    QCOMPARE(paths::staysInside(path, root, separator), expected);
}

void TstPaths::lastComponentOfAnyStyle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("backslashes") << "C:\\Users\\ram\\project" << "project";
    QTest::newRow("forward slashes") << "C:/Users/ram/कोड" << "कोड";
    // Whichever separator comes last makes the cut, here the slash after Users.
    QTest::newRow("mixed, slash last") << "C:\\Users/ram" << "ram";
    QTest::newRow("trailing separator") << "C:\\Users\\" << "";
}

void TstPaths::lastComponentOfAnyStyle()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(paths::lastComponentOfAnyStyle(path), expected);
}

void TstPaths::windowsAbsolutePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("drive and backslash") << "C:\\Windows" << true;
    QTest::newRow("drive and slash") << "C:/Windows" << true;
    QTest::newRow("network") << "\\\\server\\share" << true;
    QTest::newRow("relative") << "Windows" << false;
    // A drive without a separator after it is relative to the current folder of that drive, so D:
    // does not count as absolute.
    QTest::newRow("bare drive") << "D:" << false;
    QTest::newRow("posix root") << "/usr" << false;
}

void TstPaths::windowsAbsolutePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, absolute);
    QCOMPARE(platform::isAbsoluteWindowsPath(path), absolute);
}

QTEST_APPLESS_MAIN(TstPaths)
#include "tst_paths.moc"
