/*
 * Checks how TextBuffer keeps a QTextDocument and the text of a file in step. Tests load a string,
 * edit the document through cursors as a user would, and compare the buffer's text, file text and
 * dirty mark. The document sees line feeds only, while the file form brings back the line ending
 * and byte-order mark. Short texts are ready when load returns; long ones arrive in slices from
 * the event loop, so those tests wait for loading to end before they check the finished document.
 */
#include "features/project/text_buffer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using document_text::LineEnding;

// Declares the enum as a meta type, which test data columns need to carry it.
Q_DECLARE_METATYPE(LineEnding)

namespace {

// The edit goes through a cursor of its own, so it lands on the document's undo stack and the
// buffer learns of it only from the document. Offsets count document positions, where a line break
// is one position even if the file has CR LF.
void typeAt(QTextDocument &document, int offset, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(offset);
    cursor.insertText(text);
}

// Moving with KeepAnchor selects from offset up to, but not including, offset + length.
void removeAt(QTextDocument &document, int offset, int length)
{
    QTextCursor cursor(&document);
    cursor.setPosition(offset);
    cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// insertText replaces the selection. With length 0 this is a plain insertion, and with an empty
// text a plain removal; a line feed in text starts a new block.
void replaceAt(QTextDocument &document, int offset, int length, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(offset);
    cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

// One replacement for the data rows. Each offset refers to the text as the preceding edits left
// it, not to the saved text.
struct Edit
{
    int offset;
    int length;
    QString text;
};

// arg fills both %1 places with the same number, so linesOf(2, "\n") gives lines ending in "क0 =
// 0" and "क1 = 1". Each line, the last included, gets the ending, so the document has count + 1
// blocks and the final one is empty.
QString linesOf(int count, const QString &end)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("राख क%1 = %1").arg(i) + end;
    return text;
}

// Runs the event loop so that the slices can arrive, and gives up with false after 20 seconds.
bool waitUntilLoaded(const TextBuffer &buffer)
{
    return QTest::qWaitFor([&] { return !buffer.isLoading(); }, 20000);
}

} // namespace

Q_DECLARE_METATYPE(QList<Edit>)

class TstTextBuffer : public QObject
{
    Q_OBJECT

private slots:
    void documentHoldsLineFeedsOnly_data();
    void documentHoldsLineFeedsOnly();
    void editedLinesKeepTheFilesEnding();
    void mixedEndingsTakeTheMajority();
    void standInCharactersMakeItUnsupported();

    void undoBackToTheSavedPointIsClean();
    void typingBackToTheSavedTextIsClean();
    void sameLengthEditsAreComparedWithTheSavedText_data();
    void sameLengthEditsAreComparedWithTheSavedText();
    void dirtyChangedOnlyWhenTheMarkFlips();
    void markSavedMovesTheSavedPoint();
    void setFileTextIsOneUndoStepKeepingCursors();
    void setFileTextWithAnotherEndingIsDirty();

    void longTextArrivesInSlices();
    void longLinesArriveWhole();
    void editsWhileLoadingWaitForTheWholeText();
    void unreadableIsEmptyAndNotEditable();
};

void TstTextBuffer::documentHoldsLineFeedsOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineEnding>("ending");
    QTest::addColumn<bool>("bom");

    QTest::newRow("CR LF") << QStringLiteral("लेख(\"क\")\r\nराख x = 9\r\n") << QStringLiteral("लेख(\"क\")\nराख x = 9\n")
                           << LineEnding::crlf << false;
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFलेख x\n") << QStringLiteral("लेख x\n") << LineEnding::lf
                                     << true;
    QTest::newRow("both") << QStringLiteral("\uFEFFa\r\nb") << QStringLiteral("a\nb") << LineEnding::crlf << true;
}

void TstTextBuffer::documentHoldsLineFeedsOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(LineEnding, ending);
    QFETCH(bool, bom);
    TextBuffer buffer(QStringLiteral("a.tvk"));

    // A text this short is complete when load returns, so nothing is awaited before the checks.
    buffer.load(file);

    QVERIFY(!buffer.document()->toRawText().contains(u'\r'));
    QVERIFY(!buffer.document()->toRawText().contains(document_text::byteOrderMark));
    QCOMPARE(buffer.text(), text);
    QCOMPARE(buffer.lineEnding(), ending);
    QCOMPARE(buffer.hasByteOrderMark(), bom);
    QCOMPARE(buffer.fileText(), file);
    QCOMPARE(buffer.savedFileText(), file);
    QVERIFY(!buffer.isDirty());
    // Loading must leave no undo step; otherwise the first undo by the user would take the file's
    // text away.
    QVERIFY(!buffer.document()->isUndoAvailable());
}

// The end of line 1 is before its line feed: what is typed there never lands
// between CR and LF, and the other lines keep their bytes.
void TstTextBuffer::editedLinesKeepTheFilesEnding()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(QStringLiteral("\uFEFFलेख(\"क\")\r\nराख x = 9\r\n"));
    QTextCursor end(buffer.document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    end.insertText(QStringLiteral("9"));
    QCOMPARE(buffer.fileText(), QStringLiteral("\uFEFFलेख(\"क\")9\r\nराख x = 9\r\n"));
    QVERIFY(buffer.isDirty());
}

void TstTextBuffer::mixedEndingsTakeTheMajority()
{
    TextBuffer buffer(QStringLiteral("a.txt"));
    // Two lines end in CR LF and one in a lone line feed, so CR LF wins two to one, and the file
    // text gives b that ending as well.
    buffer.load(QStringLiteral("a\r\nb\nc\r\n"));
    QVERIFY(buffer.hasMixedLineEndings());
    QCOMPARE(buffer.lineEnding(), LineEnding::crlf);
    QCOMPARE(buffer.fileText(), QStringLiteral("a\r\nb\r\nc\r\n"));
    // Not dirty: the text is the file's, only its line ends will be unified.
    QVERIFY(!buffer.isDirty());
    // Once saved, the file has the unified ending, so the mixed mark has to go.
    buffer.markSaved();
    QVERIFY(!buffer.hasMixedLineEndings());
}

void TstTextBuffer::standInCharactersMakeItUnsupported()
{
    TextBuffer buffer(QStringLiteral("a.txt"));
    // U+FDD2 is a Unicode noncharacter. Its presence alone makes the buffer read-only, yet the
    // text is shown unchanged, with the character in place.
    buffer.load(QStringLiteral("a") + QChar(0xFDD2) + QStringLiteral("b"));
    QCOMPARE(buffer.access(), TextBuffer::Access::unsupportedText);
    QVERIFY(!buffer.isEditable());
    QCOMPARE(buffer.document()->toRawText(), QStringLiteral("a") + QChar(0xFDD2) + QStringLiteral("b"));
}

void TstTextBuffer::undoBackToTheSavedPointIsClean()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(linesOf(20, QStringLiteral("\r\n")));
    // The two edits don't touch each other, so they remain two undo steps. After the first undo
    // "xyz" is still there and the buffer stays dirty; only the second reaches the saved point.
    // The redo then leaves it again.
    typeAt(*buffer.document(), 5, QStringLiteral("xyz"));
    removeAt(*buffer.document(), 40, 10);
    QVERIFY(buffer.isDirty());
    buffer.document()->undo();
    QVERIFY(buffer.isDirty());
    buffer.document()->undo();
    QVERIFY(!buffer.isDirty());
    buffer.document()->redo();
    QVERIFY(buffer.isDirty());
}

void TstTextBuffer::typingBackToTheSavedTextIsClean()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(linesOf(20, QStringLiteral("\n")));
    typeAt(*buffer.document(), 30, QStringLiteral("q"));
    QVERIFY(buffer.isDirty());
    // Deleting the letter adds a further undo step instead of going back, so the position in the
    // undo stack differs from the saved one. The buffer can be clean here only because the text
    // itself is compared.
    removeAt(*buffer.document(), 30, 1);
    QVERIFY(!buffer.isDirty());
    // The same length with another letter is still a change.
    QTextCursor cursor(buffer.document());
    // Each of the first ten lines takes 11 positions with its line feed, so the third starts at 22
    // and position 31 is its final digit, 2. The selection holds no line break, which selectedText
    // would return as a paragraph separator, so old can be inserted again as it is.
    cursor.setPosition(31);
    cursor.setPosition(32, QTextCursor::KeepAnchor);
    const QString old = cursor.selectedText();
    cursor.insertText(QStringLiteral("Z"));
    QVERIFY(buffer.isDirty());
    cursor.setPosition(31);
    cursor.setPosition(32, QTextCursor::KeepAnchor);
    cursor.insertText(old);
    QVERIFY(!buffer.isDirty());
}

void TstTextBuffer::sameLengthEditsAreComparedWithTheSavedText_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<bool>("dirty");
    // The saved text is "ab\ncd\nef\n".
    const QString feed = QStringLiteral("\n");
    // Positions are a0 b1 feed2 c3 d4 feed5 e6 f7 feed8. Removing the feed at 2 gives
    // "abcd\nef\n", and inserting one at 1 gives "a\nbcd\nef\n": the length is 9 again, but the
    // text differs. The next row undoes both by hand and ends on the saved text.
    QTest::newRow("a line break moved") << QList<Edit>{{2, 1, {}}, {1, 0, feed}} << true;
    QTest::newRow("a line break moved and back")
        << QList<Edit>{{2, 1, {}}, {1, 0, feed}, {1, 1, {}}, {2, 0, feed}} << false;
    // Replacing d at 4 gives "ab\nc\n\nef\n", with one block more at the same length. The row
    // below does the reverse and joins two lines into "cddef".
    QTest::newRow("a letter turned into a line break") << QList<Edit>{{4, 1, feed}} << true;
    QTest::newRow("a line break turned into a letter") << QList<Edit>{{5, 1, QStringLiteral("d")}} << true;
    // After the third edit the text is "ab\ncd\neY\n". Looking only at the place touched last
    // would call it clean, so the change at 7 must still be found.
    QTest::newRow("the first change put back by hand, a later one stays")
        << QList<Edit>{{0, 1, QStringLiteral("Z")}, {7, 1, QStringLiteral("Y")}, {0, 1, QStringLiteral("a")}} << true;
    QTest::newRow("both changes put back by hand")
        << QList<Edit>{{0, 1, QStringLiteral("Z")}, {7, 1, QStringLiteral("Y")}, {0, 1, QStringLiteral("a")},
                       {7, 1, QStringLiteral("f")}}
        << false;
}

void TstTextBuffer::sameLengthEditsAreComparedWithTheSavedText()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(bool, dirty);
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(QStringLiteral("ab\ncd\nef\n"));
    for (const Edit &edit : edits)
        replaceAt(*buffer.document(), edit.offset, edit.length, edit.text);
    QCOMPARE(buffer.isDirty(), dirty);
}

void TstTextBuffer::dirtyChangedOnlyWhenTheMarkFlips()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(linesOf(50, QStringLiteral("\n")));
    QSignalSpy dirty(&buffer, &TextBuffer::dirtyChanged);
    // All thirty insertions happen while the buffer is already dirty or becoming so, hence a
    // single signal.
    for (int i = 0; i < 30; ++i)
        typeAt(*buffer.document(), 100 + i, QStringLiteral("k"));
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(dirty.first().first().toBool(), true);
    // Qt may merge neighbouring insertions into fewer undo steps. An undo with nothing left does
    // nothing, so thirty calls suffice either way, and the mark flips back just once.
    for (int i = 0; i < 30; ++i)
        buffer.document()->undo();
    QCOMPARE(dirty.count(), 2);
    QCOMPARE(dirty.last().first().toBool(), false);
}

void TstTextBuffer::markSavedMovesTheSavedPoint()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(QStringLiteral("one\r\ntwo"));
    // Position 3 is the end of "one" in the document, so the mark lands before the CR LF of the
    // file form.
    typeAt(*buffer.document(), 3, QStringLiteral("!"));
    buffer.markSaved();
    QVERIFY(!buffer.isDirty());
    QCOMPARE(buffer.savedFileText(), QStringLiteral("one!\r\ntwo"));
    // Undo now passes behind the new saved point: the text equals what was first loaded, yet it
    // differs from the saved text and is dirty.
    buffer.document()->undo();
    QVERIFY(buffer.isDirty());
    QCOMPARE(buffer.fileText(), QStringLiteral("one\r\ntwo"));
}

void TstTextBuffer::setFileTextIsOneUndoStepKeepingCursors()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(QStringLiteral("alpha\nbeta\ngamma"));
    QTextCursor caret(buffer.document());
    caret.setPosition(13); // in "gamma"

    // "gamma" starts at 11 before and at 15 after, because "top\n" adds four positions and BETA is
    // as long as beta. A caret at 13 must therefore move to 17; replacing the whole document would
    // have pushed it to an edge of the new text.
    buffer.setFileText(QStringLiteral("top\nalpha\nBETA\ngamma"));

    QCOMPARE(caret.position(), 17);
    QCOMPARE(buffer.text(), QStringLiteral("top\nalpha\nBETA\ngamma"));
    QVERIFY(buffer.isDirty());
    // A single undo takes back both the new first line and the changed third one.
    buffer.document()->undo();
    QCOMPARE(buffer.text(), QStringLiteral("alpha\nbeta\ngamma"));
    QVERIFY(!buffer.isDirty());
}

void TstTextBuffer::setFileTextWithAnotherEndingIsDirty()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    buffer.load(QStringLiteral("a\nb"));
    QSignalSpy dirty(&buffer, &TextBuffer::dirtyChanged);
    // The document text stays "a\nb", so the dirty mark and its one signal come from the ending
    // alone.
    buffer.setFileText(QStringLiteral("a\r\nb"));
    QCOMPARE(buffer.text(), QStringLiteral("a\nb"));
    QVERIFY(buffer.isDirty());
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(buffer.fileText(), QStringLiteral("a\r\nb"));
}

void TstTextBuffer::longTextArrivesInSlices()
{
    const QString file = linesOf(40000, QStringLiteral("\r\n"));
    TextBuffer buffer(QStringLiteral("big.tvk"));
    QSignalSpy loaded(&buffer, &TextBuffer::loaded);

    buffer.load(file);

    QVERIFY(buffer.isLoading());
    QVERIFY(!buffer.isEditable());
    // characterCount includes the document's closing paragraph separator, hence the - 1. The
    // document is still short of the text here, while text() and fileText() already answer with
    // all of it.
    QVERIFY(buffer.document()->characterCount() - 1 < buffer.text().size());
    QCOMPARE(buffer.fileText(), file);
    QVERIFY(waitUntilLoaded(buffer));
    QCOMPARE(loaded.count(), 1);
    // 40000 line ends make 40001 blocks, the last one empty.
    QCOMPARE(buffer.document()->blockCount(), 40001);
    QCOMPARE(buffer.fileText(), file);
    QVERIFY(!buffer.isDirty());
    QVERIFY(buffer.isEditable());
    QVERIFY(!buffer.document()->isUndoAvailable());
}

// A line longer than a slice still goes in whole: one in pieces would be laid
// out again, whole, for each piece.
void TstTextBuffer::longLinesArriveWhole()
{
    const QString longLine(5 * TextBuffer::loadAtOnceUnits, u'क');
    const QString file = linesOf(3000, QStringLiteral("\n")) + longLine + u'\n' + linesOf(3000, QStringLiteral("\n"));
    TextBuffer buffer(QStringLiteral("long.tvk"));
    int halfLines = 0;
    // Each change made during loading should stop at a line end, which leaves the last block
    // empty. A last block with text in it means that a line was cut, and is counted.
    connect(buffer.document(), &QTextDocument::contentsChange, this, [&] {
        if (buffer.isLoading() && !buffer.document()->lastBlock().text().isEmpty())
            ++halfLines;
    });

    buffer.load(file);
    QVERIFY(waitUntilLoaded(buffer));
    QCOMPARE(halfLines, 0);
    // Blocks count from 0 and 3000 short lines come first, so the long line is block 3000.
    QCOMPARE(buffer.document()->findBlockByNumber(3000).text(), longLine);
    QCOMPARE(buffer.text(), file);
}

void TstTextBuffer::editsWhileLoadingWaitForTheWholeText()
{
    const QString file = linesOf(40000, QStringLiteral("\n"));
    TextBuffer buffer(QStringLiteral("big.tvk"));
    buffer.load(file);
    QVERIFY(buffer.isLoading());

    // Setting a text during loading ends the loading at once. The loaded file stays the saved
    // text, so the added first line counts as an edit and not as part of the file.
    buffer.setFileText(QStringLiteral("x\n") + file);

    QVERIFY(!buffer.isLoading());
    QCOMPARE(buffer.text(), QStringLiteral("x\n") + file);
    QCOMPARE(buffer.savedFileText(), file);
    QVERIFY(buffer.isDirty());
}

void TstTextBuffer::unreadableIsEmptyAndNotEditable()
{
    TextBuffer buffer(QStringLiteral("a.tvk"));
    // The ticket taken at the start no longer matches after loadUnreadable, which also ends the
    // loading and leaves an empty, clean buffer.
    const quint64 ticket = buffer.beginLoading();
    QVERIFY(buffer.isLoading());
    buffer.loadUnreadable();
    QVERIFY(buffer.loadTicket() != ticket);
    QCOMPARE(buffer.access(), TextBuffer::Access::unreadable);
    QVERIFY(!buffer.isEditable());
    QVERIFY(!buffer.isLoading());
    QCOMPARE(buffer.text(), QString());
    QVERIFY(!buffer.isDirty());
}

// Text documents use fonts for their layout, so these tests need a GUI application and not just a
// core one.
QTEST_MAIN(TstTextBuffer)
#include "tst_text_buffer.moc"
