/*
 * Checks a search that runs over a document in slices against one pass over the whole text.
 * Calling start does the first slice, and the event loop drives the rest, so a test that does not
 * run the loop sees a search stopped midway. The tests cover the finished result, the partial
 * result and what an edit does to a search still under way.
 */
#include "features/editor/document_search.h"

#include "core/document_text.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Far more lines than one slice searches, so that the search goes on over
// several event-loop turns.
QString longText(const QString &line, int lines)
{
    // The caller's line brings its own line feeds, so "ab\nxab\n" repeated 100000 times is 200000
    // lines.
    return line.repeated(lines);
}

} // namespace

// Searching a document a slice per event-loop turn.
class TstDocumentSearch : public QObject
{
    Q_OBJECT

private slots:
    void laterTurnsFindWhatOneWholePassFinds_data();
    void laterTurnsFindWhatOneWholePassFinds();
    void searchedToCoversEveryMatchFoundSoFar();
    void anEditStopsTheSearch();
};

void TstDocumentSearch::laterTurnsFindWhatOneWholePassFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");

    QTest::newRow("several per line") << longText(QStringLiteral("राख योग = योग + योग\n"), 100000)
                                      << QStringLiteral("योग");
    QTest::newRow("at the ends of lines") << longText(QStringLiteral("ab\nxab\n"), 100000) << QStringLiteral("ab");
    // The query holds a line feed, so a match spans two blocks of the document.
    QTest::newRow("across a line feed") << longText(QStringLiteral("क\nख\n"), 20000) << QStringLiteral("क\nख");
    QTest::newRow("none") << longText(QStringLiteral("abc\n"), 100000) << QStringLiteral("zz");
}

void TstDocumentSearch::laterTurnsFindWhatOneWholePassFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QTextDocument document;
    document.setPlainText(document_text::toDocument(text));
    DocumentSearch search;

    search.start(&document, query);

    // The macro runs the event loop between its checks, which lets the later slices happen.
    QTRY_VERIFY_WITH_TIMEOUT(search.isComplete(), 60000);
    // Compares order and offsets too, so document positions must agree with offsets in the plain
    // text.
    QCOMPARE(search.matches(), HighlightController::findOccurrences(text, query));
    QVERIFY(search.isCurrent(&document, query));
}

void TstDocumentSearch::searchedToCoversEveryMatchFoundSoFar()
{
    const QString text = longText(QStringLiteral("x = xx\n"), 200000);
    QTextDocument document;
    document.setPlainText(text);
    DocumentSearch search;

    search.start(&document, QStringLiteral("x"));

    const QList<TextRange> all = HighlightController::findOccurrences(text, QStringLiteral("x"));
    // A finished search has no partial state to check, so the test is skipped rather than passed.
    if (search.isComplete())
        QSKIP("this machine searched the whole text in one slice");
    const int reached = search.searchedTo();
    // Counts matches starting before the reached offset: lines are 7 characters long, so with 14
    // reached the match at 7 counts and the one at 14 does not.
    const qsizetype before = std::count_if(all.cbegin(), all.cend(), [&](TextRange m) { return m.start < reached; });
    QCOMPARE(search.matches(), all.mid(0, before));
}

void TstDocumentSearch::anEditStopsTheSearch()
{
    QTextDocument document;
    // A document reports its edits only once it has a layout, as every
    // document the IDE edits has.
    document.documentLayout();
    document.setPlainText(longText(QStringLiteral("योग\n"), 300000));
    DocumentSearch search;
    search.start(&document, QStringLiteral("योग"));
    if (search.isComplete())
        QSKIP("this machine searched the whole text in one slice");
    // Created after start, so only signals from later slices are recorded.
    QSignalSpy progressed(&search, &DocumentSearch::progressed);

    // A new cursor stands at position 0, so the insert shifts the text behind it.
    QTextCursor(&document).insertText(QStringLiteral("योग"));
    // Read after the edit, so the test asks only that the matches do not change from here on.
    const qsizetype found = search.matches().size();
    // Runs the event loop long enough for a slice that was still scheduled to show itself.
    QTest::qWait(50);

    QVERIFY(!search.isCurrent(&document, QStringLiteral("योग")));
    QVERIFY(progressed.isEmpty());
    QCOMPARE(search.matches().size(), found);
}

QTEST_MAIN(TstDocumentSearch)
#include "tst_document_search.moc"
