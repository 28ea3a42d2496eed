/*
 * Edits a text document and checks where the ranges held by TrackedRanges end up. After
 * setRanges() the tests only change the document through edit(), so the tracker has to notice the
 * edits by itself. A table covers edits around one range, and two more tests cover ends given in
 * reverse and edits to a second document.
 */
#include "core/tracked_ranges.h"

#include "document_edit.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextDocument>

Q_DECLARE_METATYPE(TextRange)

using test_editing::edit;

class TstTrackedRanges : public QObject
{
    Q_OBJECT

private slots:
    void rangesFollowEdits_data();
    void rangesFollowEdits();
    void endsInEitherOrder();
    void rangesOfAnotherDocumentStay();
};

// The text "लेख क $ 2" with the range around "$" (offsets 6 to 7).
void TstTrackedRanges::rangesFollowEdits_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextRange>("moved");
    // The new line has 10 characters, so 6 to 7 becomes 16 to 17.
    QTest::newRow("a line typed above") << 0 << 0 << QStringLiteral("राख क = 2\n") << TextRange{16, 17};
    // An end at or after the point of insertion moves along. Text typed at 6 therefore pushes the
    // whole range on, while text typed at 7, in the next row, moves only the end and makes the
    // range longer.
    QTest::newRow("typed right before") << 6 << 6 << QStringLiteral("xy") << TextRange{8, 9};
    QTest::newRow("typed at its end") << 7 << 7 << QStringLiteral("z") << TextRange{6, 8};
    QTest::newRow("typed after") << 8 << 8 << QStringLiteral("z") << TextRange{6, 7};
    QTest::newRow("removed before") << 0 << 4 << QString() << TextRange{2, 3};
    QTest::newRow("its text removed") << 5 << 8 << QString() << TextRange{5, 5};
    // The removal leaves an empty range at 6, and the one character inserted there pushes both
    // ends to 7.
    QTest::newRow("its text replaced") << 6 << 7 << QStringLiteral("#") << TextRange{7, 7};
    QTest::newRow("removed up to its middle") << 4 << 7 << QString() << TextRange{4, 4};
}

void TstTrackedRanges::rangesFollowEdits()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(TextRange, moved);
    QTextDocument document(QStringLiteral("लेख क $ 2"));
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    TrackedRanges ranges(document);
    ranges.setRanges({{6, 7}});

    edit(document, start, end, text);
    QCOMPARE(ranges.ranges(), QList<TextRange>{moved});
}

void TstTrackedRanges::endsInEitherOrder()
{
    QTextDocument document(QStringLiteral("abcdef"));
    TrackedRanges ranges(document);
    // Each pair is put in order, but the list keeps its own order and the empty range stays in it.
    ranges.setRanges({{4, 2}, {1, 1}});
    QCOMPARE(ranges.ranges(), (QList<TextRange>{{2, 4}, {1, 1}}));
}

void TstTrackedRanges::rangesOfAnotherDocumentStay()
{
    QTextDocument document(QStringLiteral("abcdef"));
    QTextDocument other(QStringLiteral("abcdef"));
    TrackedRanges ranges(document);
    ranges.setRanges({{2, 4}});
    // Had the tracker followed this edit, the range would now be 5 to 7.
    edit(other, 0, 0, QStringLiteral("xyz"));
    QCOMPARE(ranges.ranges(), (QList<TextRange>{{2, 4}}));
}

QTEST_MAIN(TstTrackedRanges)
#include "tst_tracked_ranges.moc"
#include "document_edit.h"
