/*
 * Checks that colouring a document bit by bit, after edits, gives the same colours as scanning its
 * whole text once. Each test fills a Coloured, edits it through text cursors, and lets
 * waitForColours run the event loop until nothing is pending. documentColours then reads the
 * colours from the block layouts and expectedColours computes them from the text, both as one
 * entry per drawn character so that the lists compare directly. Slice length and typing pause are
 * set before the text, since they decide how much is coloured within a call and how much is left
 * to later turns.
 */
#include "features/editor/document_highlighter.h"

#include "core/colors.h"
#include "core/document_text.h"
#include "features/editor/editor_document.h"
#include "features/editor/syntax_highlighter.h"

#include "sample_code.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A document with the editor's colouring; its text is set the way a command
// sets it (coloured at once, not as typing).
struct Coloured
{
    QTextDocument document;
    // Initialised from document, so it must stay declared after it.
    DocumentHighlighter &highlighter = EditorDocument::of(document).highlighter();

    void setText(const QString &text)
    {
        // The text has to change between the two calls; an edit outside such a pair, as in typeAt,
        // counts as typing.
        highlighter.beginCommand();
        document.setPlainText(document_text::toDocument(text));
        highlighter.endCommand();
    }
    QString text() const { return document_text::fromDocument(document); }
};

// The colour each character should have by the whole-text scan (line feeds
// and carriage returns, which are not drawn, are left out).
QList<QRgb> expectedColours(const QString &text)
{
    // Characters that no token covers keep this colour.
    QList<QRgb> colours(text.size(), colors::text);
    for (const Token &token : TarvikSyntaxHighlighter::highlight(text)) {
        for (int i = token.start; i < token.start + token.length; ++i)
            colours[i] = TarvikSyntaxHighlighter::colorOf(token.tokenClass);
    }
    QList<QRgb> drawn;
    // Colours are dropped only after the tokens are applied, because token offsets count the
    // undrawn characters too: "a\nb" has b at offset 2 but gives two entries.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            drawn.append(colours[i]);
    }
    return drawn;
}

// The colour each drawn character has in the document.
QList<QRgb> documentColours(const Coloured &coloured)
{
    QList<QRgb> drawn;
    // Read once for the carriage return test below, which looks for the same character as
    // expectedColours does.
    const QString text = coloured.text();
    for (QTextBlock block = coloured.document.begin(); block.isValid(); block = block.next()) {
        // A block's length includes its separator, so a line "ab" has length 3 and two colours.
        QList<QRgb> colours(block.length() - 1, colors::text);
        // The colours are extra formats on the layout, not character formats of the document, and
        // their ranges count from the start of the block.
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            for (int i = range.start; i < range.start + range.length; ++i)
                colours[i] = range.format.foreground().color().rgba();
        }
        for (int i = 0; i < colours.size(); ++i) {
            // Each block separator takes one position, as a line feed does in the text, so a
            // document position serves as an index into text.
            if (text[block.position() + i] != u'\r')
                drawn.append(colours[i]);
        }
    }
    return drawn;
}

// pieceCount counts pieces, not characters, as some pieces are longer than one. The same generator
// state gives the same text, so a failing seed can be run again.
QString randomText(QRandomGenerator &random, int pieceCount)
{
    // The line feed is listed three times, making it 3 of 21 draws, so that comments and strings
    // are often cut by line ends.
    static const QStringList pieces = {"#", "*", "\"", "'", "\\", "\n", "\n", "\n", " ", "x", "5", "-", ".", "(",
                                       ":", "#*", "*#", "# ", "\r", QString::fromUtf16(u"\u0932\u0947\u0916"),
                                       QString(QChar(0x0967))};
    QString text;
    for (int i = 0; i < pieceCount; ++i)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

// Types text at an offset the way the editor's view does.
void typeAt(Coloured &coloured, int offset, const QString &text)
{
    // The offset must lie within the document; a cursor given a position outside it stays where it
    // was, and the text would land at the start.
    QTextCursor cursor(&coloured.document);
    cursor.setPosition(offset);
    cursor.insertText(document_text::toDocument(text));
}

void removeAt(Coloured &coloured, int offset, int length)
{
    // Moving with KeepAnchor selects the range, so it goes as one edit; offset + length must not
    // pass the end of the document.
    QTextCursor cursor(&coloured.document);
    cursor.setPosition(offset);
    cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Runs the event loop until the colouring that was put off has been done.
bool waitForColours(const Coloured &coloured)
{
    // A highlighter that never finishes makes this return false after 20 seconds instead of
    // hanging the test. With nothing pending it returns true without running the event loop.
    QDeadlineTimer deadline(20000);
    while (coloured.highlighter.isHighlightPending() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return !coloured.highlighter.isHighlightPending();
}

} // namespace

class TstDocumentHighlighter : public QObject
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
    void manyScatteredEditsInOneTurnAreAllColoured();
    void plainTextWithoutSyntax();
    void carriageReturnsAreColouredLikeTheScan();
    void coloursStayWithTheDocument();
    void longLineStaysPlainButCarriesItsState();
};

void TstDocumentHighlighter::incrementalColoursEqualWholeScan_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("sliceMs");
    for (quint32 seed : {7u, 11u, 99u, 1234u}) {
        QTest::addRow("seed %u", seed) << seed << 20;
        // With a slice of 0 the work is cut as finely as possible, so edits meet colouring that is
        // only partly done.
        QTest::addRow("seed %u, one block per slice", seed) << seed << 0;
    }
}

void TstDocumentHighlighter::incrementalColoursEqualWholeScan()
{
    QFETCH(quint32, seed);
    QFETCH(int, sliceMs);
    QRandomGenerator random(seed);
    Coloured controller;
    controller.highlighter.setTimeSliceMs(sliceMs);
    // The pause follows the slice, so the rows with 0 also put typed edits off for no time.
    controller.highlighter.setTypingPauseMs(sliceMs);
    controller.setText(randomText(random, 150));
    QVERIFY(waitForColours(controller));
    for (int round = 0; round < 60; ++round) {
        // Read anew each round, because the edits before it changed the length.
        const int length = int(controller.text().size());
        // The upper bound is exclusive, so length + 1 lets an edit fall at the very end.
        const int offset = random.bounded(length + 1);
        // Removes 0 to 3 characters, cut to what is left: at offset 9 of 10, at most 1.
        const int removed = std::min(random.bounded(4), length - offset);
        if (removed > 0)
            removeAt(controller, offset, removed);
        typeAt(controller, offset, randomText(random, random.bounded(1, 4)));
        // About one round in four waits and compares. In the others the event loop does not run,
        // so edits pile up on pending work; round 59 checks whatever is left.
        if (random.bounded(4) == 0 || round == 59) {
            QVERIFY(waitForColours(controller));
            QCOMPARE(documentColours(controller), expectedColours(controller.text()));
        }
    }
}

void TstDocumentHighlighter::editsFarAboveRecolourBelow_data()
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

void TstDocumentHighlighter::editsFarAboveRecolourBelow()
{
    QFETCH(QString, insert);
    QFETCH(int, sliceMs);
    Coloured controller;
    controller.highlighter.setTimeSliceMs(sliceMs);
    controller.highlighter.setTypingPauseMs(sliceMs);
    controller.setText(linesOfCode(300));
    QVERIFY(waitForColours(controller));

    typeAt(controller, 0, insert);
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));

    // Taking the opener out again must bring back the colours below, not just leave them as the
    // comment or string had them.
    removeAt(controller, 0, int(insert.size()));
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstDocumentHighlighter::keystrokeWithoutStateChangeColoursOneBlock()
{
    Coloured controller;
    // A slice this long lets the colouring finish within the edit call, so the counts can be read
    // without running the event loop.
    controller.highlighter.setTimeSliceMs(1000000);
    controller.setText(linesOfCode(1000));
    // Block numbers start at 0; the 3 puts the keystroke inside the line rather than at its start.
    const int middle = int(controller.document.findBlockByNumber(500).position()) + 3;
    const qint64 before = controller.highlighter.highlightedBlockCount();
    typeAt(controller, middle, QStringLiteral("y"));
    QCOMPARE(controller.highlighter.highlightedBlockCount() - before, 1);
}

void TstDocumentHighlighter::openingBlockCommentRecoloursEveryFollowingBlock()
{
    Coloured controller;
    controller.highlighter.setTimeSliceMs(1000000);
    controller.setText(linesOfCode(1000));
    // Typed before the count is read, so that only the "*" completing "#*" is measured.
    typeAt(controller, 0, QStringLiteral("#"));
    const qint64 before = controller.highlighter.highlightedBlockCount();
    typeAt(controller, 1, QStringLiteral("*"));
    // The edited first block is one of the 1000, which leaves 999 recoloured below it by a single
    // keystroke.
    QCOMPARE(controller.highlighter.highlightedBlockCount() - before, 1000);
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstDocumentHighlighter::largeTextIsColouredInSlices()
{
    Coloured controller;
    controller.highlighter.setTimeSliceMs(0);
    controller.setText(linesOfCode(50));
    // setText must come back with work left over, even though a command colours at once.
    QVERIFY(controller.highlighter.isHighlightPending());
    QVERIFY(controller.highlighter.highlightedBlockCount() < 50);
    QCoreApplication::processEvents();
    // One turn of the event loop must not finish the rest either; otherwise the slices would block
    // the editor together.
    QVERIFY(controller.highlighter.isHighlightPending());
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

// Hundreds of edits far apart in one event-loop turn (a file arriving in
// slices, undoing many steps at once), first to last and back, one of them
// opening a comment that another closes: every line is coloured in later
// slices.
void TstDocumentHighlighter::manyScatteredEditsInOneTurnAreAllColoured()
{
    Coloured controller;
    controller.highlighter.setTimeSliceMs(0);
    controller.highlighter.setTypingPauseMs(0);
    controller.setText(linesOfCode(900));
    QVERIFY(waitForColours(controller));
    // Every third line from 0 to 897, 300 edits in all; 300 and 600 are multiples of 3, so the
    // opener and the closer are both reached.
    for (int line = 0; line < 900; line += 3) {
        const QString insert = line == 300 ? QStringLiteral("#* ") : line == 600 ? QStringLiteral("*# ") : QStringLiteral("\"");
        // The cursor starts at the beginning of the block, and no insert holds a line feed, so the
        // later block numbers stay valid.
        QTextCursor(controller.document.findBlockByNumber(line)).insertText(insert);
    }
    QVERIFY(waitForColours(controller));
    const QString edited = controller.text();
    QCOMPARE(documentColours(controller), expectedColours(edited));

    // Setting plain text resets the undo history, so this stops at the loaded text and does not
    // empty the document.
    while (controller.document.isUndoAvailable())
        controller.document.undo();
    QVERIFY(waitForColours(controller));
    QCOMPARE(controller.text(), linesOfCode(900));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstDocumentHighlighter::plainTextWithoutSyntax()
{
    Coloured controller;
    controller.setText(QStringLiteral("# note\nfoo(1)"));
    controller.highlighter.setHighlightSyntax(false);
    QVERIFY(waitForColours(controller));
    const QList<QRgb> colours = documentColours(controller);
    // all_of also holds for an empty list; here there are 12 drawn characters to check, six on
    // each line.
    QVERIFY(std::all_of(colours.cbegin(), colours.cend(), [](QRgb c) { return c == colors::text; }));

    controller.highlighter.setHighlightSyntax(true);
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

void TstDocumentHighlighter::carriageReturnsAreColouredLikeTheScan()
{
    Coloured controller;
    // Carriage returns stand before a line feed, alone inside a line and between quotes. The
    // no-break space and paragraph separator are characters that QTextDocument treats specially in
    // plain text.
    controller.setText(QStringLiteral("a\r\nb\rc\n") + QChar(0x00A0) + QChar(QChar::ParagraphSeparator) + "'\r'\r\n");
    QVERIFY(waitForColours(controller));
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

// The highlighter is the document's: asking for the document's state again
// finds the same one, with its colours, and colours nothing anew.
void TstDocumentHighlighter::coloursStayWithTheDocument()
{
    Coloured controller;
    controller.setText(linesOfCode(200));
    QVERIFY(waitForColours(controller));
    const qint64 coloured = controller.highlighter.highlightedBlockCount();
    DocumentHighlighter &again = EditorDocument::of(controller.document).highlighter();
    QCOMPARE(&again, &controller.highlighter);
    // Gives any colouring that was put off by the second request a turn to run before the counts
    // are compared.
    QCoreApplication::processEvents();
    QCOMPARE(again.highlightedBlockCount(), coloured);
    QCOMPARE(documentColours(controller), expectedColours(controller.text()));
}

// A line too long to colour is drawn plain; what it opens (a comment) still
// colours the lines after it.
void TstDocumentHighlighter::longLineStaysPlainButCarriesItsState()
{
    QString longLine = QStringLiteral("लेख (१) ");
    // Stops only when the line is longer than the limit; a line of exactly that length would not
    // do.
    while (longLine.size() <= DocumentHighlighter::longestColouredLine)
        longLine += QStringLiteral("राख क = \"पाठ\" + १ ");
    // The opener comes last, past the limit, and is closed on the next line, so the final line is
    // code again.
    longLine += QStringLiteral("#* खुला");
    const QString before = QStringLiteral("राख ख = २\n");
    const QString text = before + longLine + QStringLiteral("\nराख ग = ३ *#\nराख घ = ४");
    Coloured controller;
    controller.setText(text);
    QVERIFY(waitForColours(controller));

    QVERIFY(controller.document.findBlockByNumber(1).layout()->formats().isEmpty());
    // Drawn characters leave out the line feeds: the long line's start one earlier.
    QList<QRgb> expected = expectedColours(text);
    // before has 10 characters with its line feed, so the long line starts at text offset 10 but
    // at drawn index 9.
    const qsizetype longStart = before.size() - 1;
    // This is the second character of the third line. It shows that the scan itself carries the
    // comment over, so the last comparison really tests the carried state.
    QCOMPARE(expected.at(longStart + longLine.size() + 1), TarvikSyntaxHighlighter::colorOf(TokenClass::comment));
    // The scan has no length limit here, so its colours for the long line are replaced by plain
    // ones.
    std::fill(expected.begin() + longStart, expected.begin() + longStart + longLine.size(), colors::text);
    QCOMPARE(documentColours(controller), expected);
}

// The macro supplies the application object that the event loop and text layouts need.
QTEST_MAIN(TstDocumentHighlighter)
#include "tst_document_highlighter.moc"
