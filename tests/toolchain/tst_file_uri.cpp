// File URIs as editors spell them: percent-encoded or raw Devanagari and
// spaces, Windows drive letters in either case or encoded, UNC hosts.

#include "lsp/file_uri.h"

#include <QtTest>

using tarvik::FileUri;

// Checks how file URIs become paths, and how those paths serve as comparison keys. Qt Test runs
// givesPaths once for each row that givesPaths_data adds, pairing the two by the _data suffix. The
// remaining slots cover URIs that have no path and the equality of keys. The slots share no state,
// so they can run alone or in any order.
class TestFileUri : public QObject {
    Q_OBJECT

private slots:
    void givesPaths_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "file:///home/u/a.tvk" << "/home/u/a.tvk";
        QTest::newRow("percent-encoded Devanagari and space")
            << "file:///home/u/%E0%A4%A8%E0%A4%AE%E0%A5%81%E0%A4%A8%E0%A4%BE%20"
               "%E0%A4%AA%E0%A5%8D%E0%A4%B0%E0%A5%8B%E0%A4%9C%E0%A5%87%E0%A4%95%E0%A5%8D%E0%A4%9F/%E0%A4%95.tvk"
            << "/home/u/नमुना प्रोजेक्ट/क.tvk";
        QTest::newRow("raw Devanagari and space") << "file:///home/u/नमुना प्रोजेक्ट/क.tvk"
                                                  << "/home/u/नमुना प्रोजेक्ट/क.tvk";
        // Hex digits count in either case: %2f becomes a slash and %c3%a9 the two UTF-8 bytes of
        // é.
        QTest::newRow("lower-case hex digits") << "file:///a%2fb%c3%a9" << "/a/bé";
        // Only a percent followed by two hex digits is decoded. In 100%25%/ the %25 gives one
        // percent and the next stays, hence 100%%/.
        QTest::newRow("a lone percent stays") << "file:///100%25%/x%zz" << "/100%%/x%zz";
        QTest::newRow("Windows drive letter") << "file:///C:/Users/राम/a.tvk" << "C:/Users/राम/a.tvk";
        // The drive is recognised although its colon is encoded; the slash before it goes and the
        // letter is raised to C.
        QTest::newRow("lower-case, encoded colon") << "file:///c%3A/Users/a%20b.tvk" << "C:/Users/a b.tvk";
        QTest::newRow("drive root") << "file:///d:" << "D:";
        QTest::newRow("UNC host") << "file://server/share/%E0%A4%95.tvk" << "//server/share/क.tvk";
        QTest::newRow("localhost is no host") << "file://localhost/tmp/a.tvk" << "/tmp/a.tvk";
        QTest::newRow("scheme in capitals, query and fragment dropped") << "FILE:///tmp/a.tvk?x=1#L3" << "/tmp/a.tvk";
        // The fragment has to be cut off before decoding, or %23 would end the path at /tmp/.
        QTest::newRow("an encoded # is part of the name") << "file:///tmp/%23a.tvk" << "/tmp/#a.tvk";
    }

    void givesPaths()
    {
        QFETCH(QString, uri);
        QFETCH(QString, path);
        const auto converted = FileUri::toPath(uri.toStdString());
        QVERIFY(converted.has_value());
        QCOMPARE(QString::fromStdString(*converted), path);
    }

    void refusesOtherSchemes()
    {
        QVERIFY(!FileUri::toPath("untitled:Untitled-1").has_value());
        QVERIFY(!FileUri::toPath("https://example.org/a.tvk").has_value());
        // Without a path to derive a key from, the URI itself is the key.
        QCOMPARE(FileUri::key("untitled:Untitled-1"), std::string("untitled:Untitled-1"));
    }

    void spellingsOfOneFileShareTheirKey()
    {
        const std::string key = FileUri::key("file:///C:/नमुना प्रोजेक्ट/क.tvk");
        QCOMPARE(FileUri::key("file:///c%3A/%E0%A4%A8%E0%A4%AE%E0%A5%81%E0%A4%A8%E0%A4%BE%20"
                              "%E0%A4%AA%E0%A5%8D%E0%A4%B0%E0%A5%8B%E0%A4%9C%E0%A5%87%E0%A4%95%E0%A5%8D%E0%A4%9F/"
                              "%E0%A4%95.tvk"),
                 key);
        // Guards against a key too coarse to tell files apart: only the last letter differs here.
        QVERIFY(FileUri::key("file:///C:/नमुना प्रोजेक्ट/ख.tvk") != key);
    }
};

QTEST_APPLESS_MAIN(TestFileUri)
#include "tst_file_uri.moc"
