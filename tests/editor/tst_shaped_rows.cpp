#include "features/editor/code_editor.h"
#include "features/editor/highlight_controller.h"
#include "features/editor/shaped_rows.h"

#include "core/assets.h"
#include "core/theme.h"
#include "core/zoom_controller.h"

#include "type_text.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

QString devanagariLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("राख क%1 = %1 + १  # पङ्क्ति %1").arg(i);
    return lines.join(u'\n');
}

// The numbers of the blocks that keep their shaping.
QList<int> keptBlocks(const QTextDocument &document)
{
    QList<int> kept;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.layout()->cacheEnabled())
            kept << block.blockNumber();
    }
    return kept;
}

QList<int> numbers(int first, int last)
{
    QList<int> list;
    for (int number = first; number <= last; ++number)
        list << number;
    return list;
}

void keepBlocks(ShapedRows &rows, const QTextDocument &document, int first, int last)
{
    rows.keep(document.findBlockByNumber(first), document.findBlockByNumber(last), QTextBlock());
}

// An editor on its controller inside a shown window, painted.
struct Fixture
{
    ZoomController zoom;
    Theme theme{zoom};
    HighlightController controller;
    QWidget window;
    std::unique_ptr<CodeEditor> editor;

    explicit Fixture(const QString &text)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        editor = std::make_unique<CodeEditor>(controller, theme, &window);
        layout->addWidget(editor.get());
        controller.setText(text);
        window.resize(640, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        paint();
    }

    void paint() { editor->viewport()->repaint(); }

    QTextDocument &document() const { return *editor->document(); }

    // The blocks the editor shows, from the first to the last.
    QList<int> shownBlocks() const
    {
        const QTextBlock first = editor->cursorForPosition(QPoint(0, 0)).block();
        const QTextBlock last = editor->cursorForPosition(QPoint(0, editor->viewport()->height() - 1)).block();
        return numbers(first.blockNumber(), last.blockNumber());
    }
};

} // namespace

class TstShapedRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsOnScreenKeepTheirShaping();
    void scrollingKeepsOnlyOneScreen();
    void rowsMovedByAnEditAboveLetGo_data();
    void rowsMovedByAnEditAboveLetGo();
    void longLinesKeepTheirShapingWithinABound();
    void editorGoneLetsGo();
    void keptRowFollowsEditsAndZoom();
};

void TstShapedRows::initTestCase()
{
    QVERIFY(assets::registerFonts());
}

void TstShapedRows::rowsOnScreenKeepTheirShaping()
{
    Fixture f(devanagariLines(500));
    const QList<int> shown = f.shownBlocks();
    QVERIFY(shown.size() > 5);
    QVERIFY(shown.size() < 40);
    const QList<int> kept = keptBlocks(f.document());
    for (const int number : shown)
        QVERIFY2(kept.contains(number), qPrintable(QString::number(number)));
    // Only the rows on screen (and the one the bottom edge cuts) keep theirs.
    QVERIFY(kept.size() <= shown.size() + 1);
}

// What is kept stays one screen's worth, wherever the user scrolls.
void TstShapedRows::scrollingKeepsOnlyOneScreen()
{
    Fixture f(devanagariLines(2000));
    const int screen = f.shownBlocks().size();
    QScrollBar *bar = f.editor->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += screen / 2) {
        bar->setValue(value);
        f.paint();
    }
    bar->setValue(bar->maximum());
    f.paint();
    const QList<int> kept = keptBlocks(f.document());
    QVERIFY(kept.size() <= screen + 1);
    QCOMPARE(kept.first(), f.shownBlocks().first());
    QCOMPARE(kept.last(), 1999);
}

// Rows kept before an edit above them have moved when the next rows are
// kept: they still let go.
void TstShapedRows::rowsMovedByAnEditAboveLetGo_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("removedLines");
    QTest::newRow("ten lines pasted at the top") << QString(10, u'\n') << 0;
    QTest::newRow("ten lines removed at the top") << QString() << 10;
    QTest::newRow("a line typed at the top") << QStringLiteral("लेख\n") << 0;
}

void TstShapedRows::rowsMovedByAnEditAboveLetGo()
{
    QFETCH(QString, inserted);
    QFETCH(int, removedLines);
    QTextDocument document(devanagariLines(400));
    ShapedRows rows(document);
    keepBlocks(rows, document, 100, 130);
    QCOMPARE(keptBlocks(document), numbers(100, 130));

    QTextCursor top(&document);
    top.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, removedLines);
    top.insertText(inserted);
    keepBlocks(rows, document, 300, 320);
    QCOMPARE(keptBlocks(document), numbers(300, 320));
}

// Rows on screen keep their shaping from the top down, as many as fit within
// the bound (a long one that does not fit is passed over); the caret's row
// keeps it in any case, and lets it go when the caret leaves.
void TstShapedRows::longLinesKeepTheirShapingWithinABound()
{
    const QString longLine(ShapedRows::keptCharacters / 2 - 10, u'क');
    Fixture f(QStringLiteral("लेख(१)\n") + longLine + u'\n' + longLine + u'\n' + longLine + QStringLiteral("\nलेख(२)"));
    QCOMPARE(keptBlocks(f.document()), (QList<int>{0, 1, 2, 4}));

    f.editor->setTextCursor(QTextCursor(f.document().findBlockByNumber(3)));
    f.paint();
    QCOMPARE(keptBlocks(f.document()), (QList<int>{0, 1, 2, 3, 4}));
    test_typing::typeText(f.editor.get(), QStringLiteral("ख"));
    f.paint();
    QCOMPARE(keptBlocks(f.document()), (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(f.document().findBlockByNumber(3).text().startsWith(QStringLiteral("खक")));

    f.editor->setTextCursor(QTextCursor(f.document().firstBlock()));
    f.paint();
    QCOMPARE(keptBlocks(f.document()), (QList<int>{0, 1, 2, 4}));
    // The line let go is laid out again, and drawn, when it is next shown.
    QCOMPARE(f.document().findBlockByNumber(3).layout()->lineCount(), 1);
}

// An editor dropped while its tab stays open lets its rows go: the document
// lives on without the shaping of a screen it no longer shows.
void TstShapedRows::editorGoneLetsGo()
{
    Fixture f(devanagariLines(100));
    QVERIFY(!keptBlocks(f.document()).isEmpty());
    QTextDocument *document = f.controller.document();
    f.editor.reset();
    QVERIFY(keptBlocks(*document).isEmpty());
}

// A row that keeps its shaping is shaped anew when its text or its font
// changes: the caret and the line's width follow.
void TstShapedRows::keptRowFollowsEditsAndZoom()
{
    Fixture f(devanagariLines(20));
    const QTextBlock line = f.document().findBlockByNumber(3);
    QVERIFY(line.layout()->cacheEnabled());
    const qreal width = line.layout()->lineAt(0).naturalTextWidth();

    QTextCursor caret(line);
    caret.movePosition(QTextCursor::EndOfBlock);
    f.editor->setTextCursor(caret);
    const int caretX = f.editor->cursorRect().x();
    test_typing::typeText(f.editor.get(), QStringLiteral("कखग"));
    f.paint();
    QVERIFY(f.editor->cursorRect().x() > caretX);
    const qreal typedWidth = line.layout()->lineAt(0).naturalTextWidth();
    QVERIFY(typedWidth > width);

    f.zoom.setValue(2.0);
    f.paint();
    QVERIFY(line.layout()->cacheEnabled());
    QVERIFY(qAbs(line.layout()->lineAt(0).naturalTextWidth() - 2 * typedWidth) < 4);
}

QTEST_MAIN(TstShapedRows)
#include "tst_shaped_rows.moc"
