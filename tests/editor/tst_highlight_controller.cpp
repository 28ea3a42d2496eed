#include "features/editor/highlight_controller.h"
#include "features/editor/document_text.h"
#include "features/editor/syntax_highlighter.h"

#include "core/colors.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

Q_DECLARE_METATYPE(QList<TextRange>)

namespace {

// The colour each character should have by the whole-text scan (line feeds
// and carriage returns, which are not drawn, are left out).
QList<QRgb> expectedColours(const QString &text)
{
    QList<QRgb> colours(text.size(), colors::text);
    for (const Token &token : TarvikSyntaxHighlighter::highlight(text)) {
        for (int i = token.start; i < token.start + token.length; ++i)
            colours[i] = TarvikSyntaxHighlighter::colorOf(token.tokenClass);
    }
    QList<QRgb> drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            drawn.append(colours[i]);
    }
    return drawn;
}

// The colour each drawn character has in the document.
QList<QRgb> documentColours(const HighlightController &controller)
{
    QList<QRgb> drawn;
    const QString text = controller.text();
    for (QTextBlock block = controller.document()->begin(); block.isValid(); block = block.next()) {
        QList<QRgb> colours(block.length() - 1, colors::text);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            for (int i = range.start; i < range.start + range.length; ++i)
                colours[i] = range.format.foreground().color().rgba();
        }
        for (int i = 0; i < colours.size(); ++i) {
            if (text[block.position() + i] != u'\r')
                drawn.append(colours[i]);
        }
    }
    return drawn;
}

QString randomText(QRandomGenerator &random, int pieceCount)
{
    static const QStringList pieces = {"#", "*", "\"", "'", "\\", "\n", "\n", "\n", " ", "x", "5", "-", ".", "(",
                                       ":", "#*", "*#", "# ", "\r", QString::fromUtf16(u"\u0932\u0947\u0916"),
                                       QString(QChar(0x0967))};
    QString text;
    for (int i = 0; i < pieceCount; ++i)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

// Types text at an offset the way the editor's view does.
void typeAt(HighlightController &controller, int offset, const QString &text)
{
    QTextCursor cursor(controller.document());
    cursor.setPosition(offset);
    cursor.insertText(text);
}

void removeAt(HighlightController &controller, int offset, int length)
{
    QTextCursor cursor(controller.document());
    cursor.setPosition(offset);
    cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Runs the event loop until the colouring that was put off has been done.
bool waitForColours(const HighlightController &controller)
{
    QDeadlineTimer deadline(20000);
    while (controller.isHighlightPending() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return !controller.isHighlightPending();
}

QString linesOfCode(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("x%1 = foo(%1) + 'a' # note").arg(i);
    return lines.join(u'\n');
}

} // namespace

class TstHighlightController : public QObject
{
    Q_OBJECT

private slots:
    void incrementalColoursEqualWholeScan_data();
    void incrementalColoursEqualWholeScan();
    void editsFarAboveRecolourBelow_data();
    void editsFarAboveRecolourBelow();
    void keystrokeWithoutStateChangeColoursOneBlock();
    void openingBlockCommentRecoloursEveryFollowingBlock();
    void largeTextIsColouredInSlices();
    void plainTextWithoutSyntax();
    void textKeepsCarriageReturns();
    void textFollowsEachEdit_data();
    void textFollowsEachEdit();
    void caretPosition_data();
    void caretPosition();
    void setTextInvalidatesSelection();
    void setValueIsOneUndoStep();
    void setSelectionNotifiesOnlyOnChange();
    void findOccurrences_data();
    void findOccurrences();
    void findMarksFollowQueryAndText();
    void setFindMatchesNotifiesOnNewQueryOnly();
    void setCurrentMatchNotifiesOnChange();
    void clearFindNotifiesOnce();
};

void TstHighlightController::incrementalColoursEqualWholeScan_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("sliceMs");
    for (quint32 seed : {7u, 11u, 99u, 1234u}) {
        QTest::addRow("seed %u", seed) << seed << 20;
        QTest::addRow("seed %u, one block per slice", seed) << seed << 0;
    }
}

void TstHighlightController::incrementalColoursEqualWholeScan()
{
    QFETCH(quint32, seed);
    QFETCH(int, sliceMs);
    QRandomGenerator random(seed);
    HighlightController controller;
    controller.setTimeSliceMs(sliceMs);
    controller.setTypingPauseMs(sliceMs);
    controller.setText(randomText(random, 150));
    QVERIFY(waitForColours(controller));
    for (int round = 0; round < 60; ++round) {
        const int length = int(controller.text().size());
        const int offset = random.bounded(length + 1);
        const int removed = std::min(random.bounded(4), length - offset);
        if (removed > 0)
            removeAt(controller, offset, removed);
        typeAt(controller, offset, randomText(random, random.bounded(1, 4)));
        if (random.bounded(4) == 0 || round == 59) {
            QVERIFY(waitForColours(controller));
            QCOMPARE(documentColours(controller), expectedColours(controller.text()));
        }
    }
}

void TstHighlightController::editsFarAboveRecolourBelow_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("sliceMs");
    for (int sliceMs : {20, 0}) {
        const char *slices = sliceMs == 0 ? ", one block per slice" : "";
        QTest::addRow("open block comment%s", slices) << "#* " << sliceMs;
        QTest::addRow("open double-quoted string%s", slices) << "\"" << sliceMs;
        QTest::addRow("open single-quoted string%s", slices) << "'" << sliceMs;
    }
}

void TstHighlightController::editsFarAboveRecolourBelow()
{
    QFETCH(QString, insert);
    QFETCH(int, sliceMs);
    HighlightController controller;
    controller.setTimeSliceMs(sliceMs);
    controller.setTypingPauseMs(sliceMs);
    controller.setText(linesOfCode(300));
    QVERIFY(waitForColours(controller));

    typeAt(controller, 0, insert);
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));

    removeAt(controller, 0, int(insert.size()));
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstHighlightController::keystrokeWithoutStateChangeColoursOneBlock()
{
    HighlightController controller;
    controller.setTimeSliceMs(1000000);
    controller.setText(linesOfCode(1000));
    const int middle = int(controller.document()->findBlockByNumber(500).position()) + 3;
    const qint64 before = controller.highlightedBlockCount();
    typeAt(controller, middle, QStringLiteral("y"));
    QCOMPARE(controller.highlightedBlockCount() - before, 1);
}

void TstHighlightController::openingBlockCommentRecoloursEveryFollowingBlock()
{
    HighlightController controller;
    controller.setTimeSliceMs(1000000);
    controller.setText(linesOfCode(1000));
    typeAt(controller, 0, QStringLiteral("#"));
    const qint64 before = controller.highlightedBlockCount();
    typeAt(controller, 1, QStringLiteral("*"));
    QCOMPARE(controller.highlightedBlockCount() - before, 1000);
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstHighlightController::largeTextIsColouredInSlices()
{
    HighlightController controller;
    controller.setTimeSliceMs(0);
    controller.setText(linesOfCode(50));
    QVERIFY(controller.isHighlightPending());
    QVERIFY(controller.highlightedBlockCount() < 50);
    QCoreApplication::processEvents();
    QVERIFY(controller.isHighlightPending());
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstHighlightController::plainTextWithoutSyntax()
{
    HighlightController controller;
    controller.setText(QStringLiteral("# note\nfoo(1)"));
    controller.setHighlightSyntax(false);
    QVERIFY(waitForColours(controller));
    const QList<QRgb> colours = documentColours(controller);
    QVERIFY(std::all_of(colours.cbegin(), colours.cend(), [](QRgb c) { return c == colors::text; }));

    controller.setHighlightSyntax(true);
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstHighlightController::textKeepsCarriageReturns()
{
    HighlightController controller;
    const QString text = QStringLiteral("a\r\nb\rc\n") + QChar(0x00A0) + QChar(QChar::ParagraphSeparator) + "'\r'";
    controller.setText(text);
    QCOMPARE(controller.text(), text);
    QCOMPARE(controller.document()->blockCount(), 3);
    controller.setValue(text + "\r\n", 0, 0);
    QCOMPARE(controller.text(), text + "\r\n");
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstHighlightController::textFollowsEachEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("removed");
    QTest::newRow("letter in a middle line") << linesOfCode(50) << 400 << "a" << 0;
    QTest::newRow("lines pasted") << linesOfCode(50) << 300 << "p\nq\r\nr\n" << 0;
    QTest::newRow("removal across lines") << linesOfCode(50) << 100 << "" << 90;
    QTest::newRow("selection replaced") << linesOfCode(50) << 250 << "x\ny" << 30;
    QTest::newRow("carriage returns kept") << QStringLiteral("a\r\nb\rc\n") + QChar(QChar::ParagraphSeparator)
                                           << 3 << "\r" << 1;
    QTest::newRow("at the very end") << linesOfCode(3) << int(linesOfCode(3).size()) << "\nz" << 0;
}

// text() follows every edit, undo and redo, and the last undo back to setText.
void TstHighlightController::textFollowsEachEdit()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, typed);
    QFETCH(int, removed);
    HighlightController controller;
    controller.setText(text);
    QCOMPARE(controller.text(), text);
    QTextCursor cursor(controller.document());
    cursor.setPosition(offset);
    cursor.setPosition(offset + removed, QTextCursor::KeepAnchor);
    cursor.insertText(document_text::toDocument(typed));
    typeAt(controller, 0, QStringLiteral("k"));
    const QString edited = QStringLiteral("k") + QString(text).replace(offset, removed, typed);
    QCOMPARE(controller.text(), edited);
    controller.document()->undo();
    QCOMPARE(controller.text(), QString(text).replace(offset, removed, typed));
    controller.document()->undo();
    QCOMPARE(controller.text(), text);
    controller.document()->redo();
    controller.document()->redo();
    QCOMPARE(controller.text(), edited);
    QCOMPARE(controller.text(), document_text::fromDocument(*controller.document()));
}

void TstHighlightController::caretPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("start") << "abc" << 0 << 1 << 1;
    QTest::newRow("after a line feed") << "ab\ncd" << 3 << 2 << 1;
    QTest::newRow("end of a line") << "ab\ncd\nef" << 5 << 2 << 3;
    QTest::newRow("letter with a vowel sign is two columns") << "कि" << 2 << 1 << 3;
    QTest::newRow("carriage return is a column") << "a\r\nb\rc" << 6 << 2 << 4;
    QTest::newRow("paragraph separator is a column") << QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + "b" << 3 << 1 << 4;
    QTest::newRow("offset past the end stops at the end") << "a\nb" << 99 << 2 << 2;
}

void TstHighlightController::caretPosition()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    HighlightController controller;
    controller.setText(text);
    QCOMPARE(controller.caretPosition(offset), (CaretPosition{line, column}));
}

void TstHighlightController::setTextInvalidatesSelection()
{
    HighlightController controller;
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    controller.setText(QStringLiteral("abc"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!controller.hasValidSelection());
    QCOMPARE(controller.selectionBase(), -1);
    QCOMPARE(controller.selectionExtent(), -1);
    QCOMPARE(controller.selectionStart(), -1);
    QCOMPARE(controller.selectionEnd(), -1);

    controller.setSelection(3, 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(controller.selectionStart(), 1);
    QCOMPARE(controller.selectionEnd(), 3);
    QCOMPARE(controller.selectionBase(), 3);

    controller.setText(QStringLiteral("xyz"));
    QVERIFY(!controller.hasValidSelection());
    QVERIFY(!controller.document()->isUndoAvailable());
}

void TstHighlightController::setValueIsOneUndoStep()
{
    HighlightController controller;
    controller.setText(QStringLiteral("one\ntwo\nthree"));
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    controller.setValue(QStringLiteral("    one\n    two\nthree!"), 0, 16);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(controller.text(), QStringLiteral("    one\n    two\nthree!"));
    QCOMPARE(controller.selectionBase(), 0);
    QCOMPARE(controller.selectionExtent(), 16);

    controller.document()->undo();
    QCOMPARE(controller.text(), QStringLiteral("one\ntwo\nthree"));
    QVERIFY(!controller.document()->isUndoAvailable());
}

void TstHighlightController::setSelectionNotifiesOnlyOnChange()
{
    HighlightController controller;
    controller.setText(QStringLiteral("abc"));
    QSignalSpy changed(&controller, &HighlightController::valueChanged);
    controller.setSelection(1, 2);
    controller.setSelection(1, 2);
    QCOMPARE(changed.count(), 1);
    controller.setSelection(-1, -1);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!controller.hasValidSelection());
}

void TstHighlightController::findOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<TextRange>>("expected");
    QTest::newRow("empty query") << "abc" << "" << QList<TextRange>();
    QTest::newRow("non-overlapping") << "aaaa" << "aa" << QList<TextRange>{{0, 2}, {2, 4}};
    QTest::newRow("case-sensitive") << "Foo foo" << "foo" << QList<TextRange>{{4, 7}};
    QTest::newRow("no pattern characters") << "a.b axb" << "a.b" << QList<TextRange>{{0, 3}};
    QTest::newRow("not found") << "abc" << "d" << QList<TextRange>();
}

void TstHighlightController::findOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<TextRange>, expected);
    QCOMPARE(HighlightController::findOccurrences(text, query), expected);
}

void TstHighlightController::findMarksFollowQueryAndText()
{
    HighlightController controller;
    controller.setText(QStringLiteral("ab ab"));
    controller.setFindMatches(QStringLiteral("ab"), {{0, 2}, {3, 5}});
    QCOMPARE(controller.findMarks(), (QList<TextRange>{{0, 2}, {3, 5}}));
    typeAt(controller, 5, QStringLiteral(" ab"));
    QCOMPARE(controller.findMarks(), (QList<TextRange>{{0, 2}, {3, 5}, {6, 8}}));
    controller.setHighlightSyntax(false);
    QVERIFY(controller.findMarks().isEmpty());
    controller.setHighlightSyntax(true);
    controller.clearFind();
    QVERIFY(controller.findMarks().isEmpty());
}

void TstHighlightController::setFindMatchesNotifiesOnNewQueryOnly()
{
    HighlightController controller;
    controller.setText(QStringLiteral("ab ab ab"));
    QSignalSpy find(&controller, &HighlightController::findChanged);
    controller.setFindMatches(QStringLiteral("ab"), {{0, 2}, {3, 5}, {6, 8}});
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.findQuery(), QStringLiteral("ab"));
    QCOMPARE(controller.currentMatchStart(), 0);
    QCOMPARE(controller.currentMatchEnd(), 2);

    // Same query, other list: the current match moves to its first range silently.
    controller.setFindMatches(QStringLiteral("ab"), {{3, 5}, {6, 8}});
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.currentMatchStart(), 3);
    QCOMPARE(controller.currentMatchEnd(), 5);

    controller.setFindMatches(QStringLiteral("zz"), {});
    QCOMPARE(find.count(), 2);
    QCOMPARE(controller.currentMatchStart(), -1);
    QCOMPARE(controller.currentMatchEnd(), -1);
}

void TstHighlightController::setCurrentMatchNotifiesOnChange()
{
    HighlightController controller;
    QSignalSpy find(&controller, &HighlightController::findChanged);
    controller.setCurrentMatch(3, 5);
    controller.setCurrentMatch(3, 5);
    QCOMPARE(find.count(), 1);
    QCOMPARE(controller.currentMatchStart(), 3);
}

void TstHighlightController::clearFindNotifiesOnce()
{
    HighlightController controller;
    controller.setFindMatches(QStringLiteral("a"), {{0, 1}});
    QSignalSpy find(&controller, &HighlightController::findChanged);
    controller.clearFind();
    controller.clearFind();
    QCOMPARE(find.count(), 1);
    QVERIFY(controller.findQuery().isEmpty());
    QCOMPARE(controller.currentMatchStart(), -1);
    QCOMPARE(controller.currentMatchEnd(), -1);
}

QTEST_MAIN(TstHighlightController)
#include "tst_highlight_controller.moc"
