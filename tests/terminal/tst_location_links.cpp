/*
 * Checks that places such as "main.tvk:3:5" in a line of output become links, but only when the
 * file exists. initTestCase() builds a small folder tree once, and the tests then search lines
 * against it, with withRoot() putting the real temporary path into the rows. find() compares the
 * linked text, file, line and column; the other tests cover the order of search folders and the
 * lookup of a link by position.
 */
#include "features/terminal/location_links.h"

#include "fake_compiler.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Paths in the rows are written with '/' and "{root}" for the fixture folder.
class TstLocationLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("पाठ")));
        // A folder with the name of a source file, so that a check for mere existence would
        // wrongly link it.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.tvk")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("नमुना प्रोजेक्ट")));
        for (const char *name : {"main.tvk", "पाठ/नमस्ते.tvk", "नमुना प्रोजेक्ट/main.tvk"})
            QVERIFY(fake_compiler::writeFile(m_dir.filePath(QString::fromUtf8(name)), "x\n"));
    }

    void find_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");   // "TEXT|FILE|LINE|COLUMN" per link

        QTest::newRow("absolute with column")
            << "{root}/main.tvk:3:5: unexpected token" << QStringList{"{root}/main.tvk:3:5|{root}/main.tvk|3|5"};
        // Without a column the link points to column 1, and its text ends after the line number.
        QTest::newRow("absolute without column")
            << "{root}/main.tvk:12 here" << QStringList{"{root}/main.tvk:12|{root}/main.tvk|12|1"};
        // The colon after the column is not part of the link text. The relative name is resolved
        // against the folder passed to the search.
        QTest::newRow("relative with column")
            << "त्रुटि: main.tvk:2:7: नाम फेला परेन" << QStringList{"main.tvk:2:7|{root}/main.tvk|2|7"};
        QTest::newRow("relative without column") << "main.tvk:4" << QStringList{"main.tvk:4|{root}/main.tvk|4|1"};
        QTest::newRow("relative with dot") << "./main.tvk:1:1" << QStringList{"./main.tvk:1:1|{root}/main.tvk|1|1"};
        QTest::newRow("Devanagari names")
            << "पाठ/नमस्ते.tvk:8:3: त्रुटि" << QStringList{"पाठ/नमस्ते.tvk:8:3|{root}/पाठ/नमस्ते.tvk|8|3"};
        QTest::newRow("absolute Devanagari without column")
            << "{root}/पाठ/नमस्ते.tvk:9" << QStringList{"{root}/पाठ/नमस्ते.tvk:9|{root}/पाठ/नमस्ते.tvk|9|1"};
        QTest::newRow("two in one line")
            << "main.tvk:1:2 and पाठ/नमस्ते.tvk:3:4"
            << QStringList{"main.tvk:1:2|{root}/main.tvk|1|2", "पाठ/नमस्ते.tvk:3:4|{root}/पाठ/नमस्ते.tvk|3|4"};
        // The quotes stay outside the link, so the name is looked up without them.
        QTest::newRow("quoted") << "\"main.tvk:5:6\"" << QStringList{"main.tvk:5:6|{root}/main.tvk|5|6"};
        QTest::newRow("path that does not exist") << "missing.tvk:3:5: error" << QStringList{};
        QTest::newRow("absolute path that does not exist") << "{root}/missing.tvk:3" << QStringList{};
        QTest::newRow("a folder is no file") << "folder.tvk:3:5" << QStringList{};
        QTest::newRow("no line number") << "main.tvk: error" << QStringList{};
        QTest::newRow("plain output") << "नमस्ते संसार" << QStringList{};
        // The folder name contains a space, so cutting the line at spaces would lose the path. The
        // later "1:2" has the form of a place but names no existing file, so it gives no link.
        QTest::newRow("absolute path with spaces at the start")
            << "{root}/नमुना प्रोजेक्ट/main.tvk:2:5: त्रुटि 1:2 मा"
            << QStringList{"{root}/नमुना प्रोजेक्ट/main.tvk:2:5|{root}/नमुना प्रोजेक्ट/main.tvk|2|5"};
        QTest::newRow("relative path with spaces at the start")
            << "नमुना प्रोजेक्ट/main.tvk:3: x"
            << QStringList{"नमुना प्रोजेक्ट/main.tvk:3|{root}/नमुना प्रोजेक्ट/main.tvk|3|1"};
        QTest::newRow("indented path with spaces")
            << "  {root}/नमुना प्रोजेक्ट/main.tvk:4:1"
            << QStringList{"{root}/नमुना प्रोजेक्ट/main.tvk:4:1|{root}/नमुना प्रोजेक्ट/main.tvk|4|1"};
        // After a path with spaces the search goes on behind it, and the second name is resolved
        // against the root, not against the first file's folder.
        QTest::newRow("path with spaces and then another place")
            << "{root}/नमुना प्रोजेक्ट/main.tvk:2:5: see main.tvk:7"
            << QStringList{"{root}/नमुना प्रोजेक्ट/main.tvk:2:5|{root}/नमुना प्रोजेक्ट/main.tvk|2|5",
                           "main.tvk:7|{root}/main.tvk|7|1"};
        // Spaces are accepted only in a path that starts the line. Here the piece after the last
        // space, "प्रोजेक्ट/main.tvk", does not exist under the root, so nothing is linked.
        QTest::newRow("a path with spaces later in the line is not sought")
            << "देख्नुहोस् नमुना प्रोजेक्ट/main.tvk:3" << QStringList{};
    }

    void find()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        const QString text = withRoot(line);
        QStringList actual;
        // start and length are applied to the text after the root is filled in, since the
        // temporary path changes the offsets.
        for (const LocationLink &link : location_links::find(text, {m_dir.path()})) {
            actual.append(QStringLiteral("%1|%2|%3|%4")
                              .arg(text.mid(link.start, link.length), link.path)
                              .arg(link.line)
                              .arg(link.column));
        }
        QStringList wanted;
        for (const QString &row : expected)
            wanted.append(QDir::toNativeSeparators(withRoot(row)));
        QCOMPARE(actual, wanted);
    }

    void relativePathsTryEachFolder()
    {
        // An empty folder, listed first: the lookup has to miss there and go on to the next one,
        // giving one link in total.
        QTemporaryDir other;
        const QList<LocationLink> links =
            location_links::find(u"main.tvk:2", {other.path(), m_dir.path()});
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().path, QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("main.tvk"))));
    }

    void at_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("onLink");
        // The link "main.tvk:3:4" has 12 characters and starts at 4, so it covers 4 to 15, and 16
        // is the space behind it.
        QTest::newRow("before") << 0 << false;
        QTest::newRow("first character") << 4 << true;
        QTest::newRow("last character") << 15 << true;
        QTest::newRow("just after") << 16 << false;
    }

    void at()
    {
        QFETCH(int, position);
        QFETCH(bool, onLink);
        const QList<LocationLink> links = location_links::find(u"at: main.tvk:3:4 x", {m_dir.path()});
        QCOMPARE(links.size(), 1);
        // A position off the links gives a null pointer.
        QCOMPARE(location_links::at(links, position) != nullptr, onLink);
    }

private:
    QString withRoot(const QString &text) const
    {
        // replace() changes the string in place, so it works on a copy.
        QString result = text;
        return result.replace(QStringLiteral("{root}"), m_dir.path());
    }

    // Removed with its content when the test object is destroyed; the tests only read from it
    // after initTestCase().
    QTemporaryDir m_dir;
};

QTEST_APPLESS_MAIN(TstLocationLinks)
#include "tst_location_links.moc"
