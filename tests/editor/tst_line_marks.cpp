#include "features/editor/line_marks.h"

#include "document_edit.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using test_editing::edit;

namespace {

// As in an editor: a document reports its edits once it has a layout.
void layOut(QTextDocument &document)
{
    // The layout is built on the document and belongs to it, so nothing here deletes it.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
}

int offsetOfLine(const QTextDocument &document, int line)
{
    return document.findBlockByNumber(line - 1).position();
}

} // namespace

class TstLineMarks : public QObject
{
    Q_OBJECT

private slots:
    void breakpointsStayWithTheirLines_data();
    void breakpointsStayWithTheirLines();
    void returnTypedAtTheStartOfTheLine();
    void toggleAndLines();
    void placedByTheDebugger_data();
    void placedByTheDebugger();
    void executionLineAndNoteFollowEdits();
    void marksBelongToTheirDocument();
};

// The document "०\n१\n२\n३\n४" with a breakpoint on line 3 ("२").
void TstLineMarks::breakpointsStayWithTheirLines_data()
{
    // The edit starts at line and column, takes out "removed" characters and puts in "inserted";
    // "lines" is where the breakpoint is then expected.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("line inserted at the top") << 1 << 0 << 0 << "नयाँ\n" << QList<int>{4};
    QTest::newRow("two lines pasted above") << 2 << 1 << 0 << "\nक\nख" << QList<int>{5};
    QTest::newRow("line feed at the start of the line") << 3 << 0 << 0 << "\n" << QList<int>{4};
    QTest::newRow("lines pasted at the start of the line") << 3 << 0 << 0 << "क\nख\n" << QList<int>{5};
    QTest::newRow("line feed at the end of the line") << 3 << 1 << 0 << "\n" << QList<int>{3};
    QTest::newRow("line feed below") << 4 << 0 << 0 << "\n" << QList<int>{3};
    // Offsets 2 to 4 hold "१" and its line feed, so the marked text moves up by one line.
    QTest::newRow("line above deleted") << 2 << 0 << 2 << "" << QList<int>{2};
    QTest::newRow("two lines above deleted") << 1 << 0 << 4 << "" << QList<int>{1};
    QTest::newRow("text typed on the line") << 3 << 1 << 0 << " + 1" << QList<int>{3};
    QTest::newRow("the line itself deleted") << 3 << 0 << 2 << "" << QList<int>{};
}

void TstLineMarks::breakpointsStayWithTheirLines()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QList<int>, lines);
    QTextDocument document(QStringLiteral("०\n१\n२\n३\n४"));
    layOut(document);
    LineMarks &marks = LineMarks::of(document);
    marks.toggleBreakpoint(document.findBlockByNumber(2));
    // Made after the toggle, so it counts signals from the edit alone. An edit is expected to send
    // none, even when it moves or removes the breakpoint.
    QSignalSpy moved(&marks, &LineMarks::breakpointsChanged);
    const int start = offsetOfLine(document, line) + column;
    edit(document, start, start + removed, inserted);
    QCOMPARE(marks.breakpointLines(), lines);
    QCOMPARE(moved.size(), 0);
}

void TstLineMarks::returnTypedAtTheStartOfTheLine()
{
    QTextDocument document(QStringLiteral("क = 1\nख = 2\nग = 3"));
    // Must come before setDocument: QPlainTextEdit refuses a document whose layout is not a
    // QPlainTextDocumentLayout.
    layOut(document);
    QPlainTextEdit editor;
    editor.setDocument(&document);
    LineMarks::of(document).toggleBreakpoint(document.findBlockByNumber(1));
    QTextCursor cursor(document.findBlockByNumber(1));
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(LineMarks::of(document).breakpointLines(), QList<int>{4});
    QCOMPARE(document.findBlockByNumber(3).text(), QStringLiteral("ख = 2"));
    // The editor does not own the document, so it lets go of it before both are destroyed.
    editor.setDocument(nullptr);
}

void TstLineMarks::toggleAndLines()
{
    QTextDocument document(QStringLiteral("a\nb\nc\nd"));
    LineMarks &marks = LineMarks::of(document);
    QCOMPARE(&LineMarks::of(document), &marks);
    QSignalSpy toggled(&marks, &LineMarks::breakpointsChanged);
    marks.toggleBreakpoint(document.findBlockByNumber(3));
    marks.toggleBreakpoint(document.findBlockByNumber(0));
    // Toggled as 4, then 1, yet listed in ascending order.
    QCOMPARE(marks.breakpointLines(), (QList<int>{1, 4}));
    marks.toggleBreakpoint(document.findBlockByNumber(3));
    QCOMPARE(marks.breakpointLines(), QList<int>{1});
    QCOMPARE(toggled.size(), 3);
    marks.setBreakpointLines({2, 2, 9, 3});
    QCOMPARE(marks.breakpointLines(), (QList<int>{2, 3}));
}

void TstLineMarks::placedByTheDebugger_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("placed");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("announced");
    QTest::newRow("stays") << QList<int>{2} << 2 << 2 << true << QList<int>{2} << false;
    QTest::newRow("moves down") << QList<int>{1} << 1 << 3 << true << QList<int>{3} << true;
    QTest::newRow("joins one already there") << QList<int>{1, 3} << 1 << 3 << true << QList<int>{3} << true;
    // A refused breakpoint stays in the list and is flagged as unverified instead.
    QTest::newRow("not placed") << QList<int>{4} << 4 << 4 << false << QList<int>{4} << false;
}

void TstLineMarks::placedByTheDebugger()
{
    QFETCH(QList<int>, before);
    QFETCH(int, line);
    QFETCH(int, placed);
    QFETCH(bool, verified);
    QFETCH(QList<int>, after);
    QFETCH(bool, announced);
    QTextDocument document(QStringLiteral("a\nb\nc\nd"));
    LineMarks &marks = LineMarks::of(document);
    marks.setBreakpointLines(before);
    QSignalSpy moved(&marks, &LineMarks::breakpointsChanged);
    marks.placeBreakpoint(line, placed, verified);
    QCOMPARE(marks.breakpointLines(), after);
    QCOMPARE(marks.isUnverified(document.findBlockByNumber(placed - 1)), !verified);
    QCOMPARE(moved.isEmpty(), !announced);
    marks.clearUnverified();
    QVERIFY(!marks.isUnverified(document.findBlockByNumber(placed - 1)));
}

void TstLineMarks::executionLineAndNoteFollowEdits()
{
    QTextDocument document(QStringLiteral("a\nb\nc"));
    layOut(document);
    LineMarks &marks = LineMarks::of(document);
    QSignalSpy changed(&marks, &LineMarks::changed);
    marks.setExecutionLine(3);
    marks.setNote(2, QStringLiteral("ख = 7"));
    QCOMPARE(changed.size(), 2);
    edit(document, 0, 0, QStringLiteral("नयाँ\n"));
    QCOMPARE(marks.executionLine(), 4);
    QCOMPARE(marks.noteLine(), 3);
    QCOMPARE(marks.noteText(), QStringLiteral("ख = 7"));
    marks.setExecutionLine(0);
    marks.setNote(3, QString());
    QCOMPARE(marks.executionLine(), 0);
    QCOMPARE(marks.noteLine(), 0);
    marks.setExecutionLine(99);
    QCOMPARE(marks.executionLine(), 0);
}

void TstLineMarks::marksBelongToTheirDocument()
{
    QTextDocument one(QStringLiteral("a\nb"));
    QTextDocument two(QStringLiteral("a\nb"));
    // Has to run before the first call of of(): find() looks for marks without creating them.
    QVERIFY(!LineMarks::find(one));
    LineMarks::of(one).toggleBreakpoint(one.findBlockByNumber(1));
    // The block belongs to the other document, so the call must change neither set.
    LineMarks::of(two).toggleBreakpoint(one.findBlockByNumber(0));
    QCOMPARE(LineMarks::of(one).breakpointLines(), QList<int>{2});
    QVERIFY(LineMarks::of(two).breakpointLines().isEmpty());
}

QTEST_MAIN(TstLineMarks)
#include "tst_line_marks.moc"
#include "document_edit.h"
