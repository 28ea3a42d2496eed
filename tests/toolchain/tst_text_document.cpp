// An open document's text under the editor's incremental edits: positions
// in UTF-16 code units over Devanagari and surrogate pairs, CR LF line ends,
// and positions past a line's or the text's end.

#include "lsp/text_document.h"

#include <QtTest>

using tarvik::SourcePos;
using tarvik::TextDocument;

namespace {

// toStdString() encodes as UTF-8, the form in which TextDocument takes and returns text here.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

class TestTextDocument : public QObject {
    Q_OBJECT

private slots:
    // Lines and characters count from 0 here, with the end exclusive. In the first row "लेख" takes
    // units 0 to 2, so the range 3 to 4 is the space, which "(" replaces.
    void replacesRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("range"); // start line, character, end line, character
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("result");

        QTest::newRow("insert after Devanagari")
            << "राख क = 1\nलेख क" << QList<int>{1, 3, 1, 4} << "(" << "राख क = 1\nलेख(क";
        // The units are न 0, म 1, स 2 and the joining sign 3. Removing unit 2 alone leaves that
        // sign behind, now attached to म.
        QTest::newRow("a vowel sign is a code unit of its own")
            << "नमस्ते" << QList<int>{0, 2, 0, 3} << "" << "नम्ते";
        // The quote is unit 0, the emoji 1 and 2, the closing quote 3, so 4 lies just after the
        // quoted text.
        QTest::newRow("after a surrogate pair, two units on")
            << "\"😀\" क" << QList<int>{0, 4, 0, 4} << "ख" << "\"😀\"ख क";
        // Unit 2 is the second half of the emoji; cutting there would break its UTF-8 bytes, so
        // the position moves back to 1.
        QTest::newRow("a character inside a surrogate pair stands for its start")
            << "a😀b" << QList<int>{0, 2, 0, 2} << "x" << "ax😀b";
        QTest::newRow("delete across lines")
            << "कार्य च()\n    लेख 1\nअन्त्य" << QList<int>{0, 8, 2, 0} << ")\n" << "कार्य च()\nअन्त्य";
        QTest::newRow("a character past the line's end stands for the end")
            << "लेख\nक" << QList<int>{0, 99, 0, 99} << " 1" << "लेख 1\nक";
        QTest::newRow("a line past the end stands for the text's end")
            << "लेख" << QList<int>{7, 0, 9, 4} << "\nलेख" << "लेख\nलेख";
        // Unit 5 is cut back to 1, before the CR; stopping between CR and LF would tear the line
        // end apart.
        QTest::newRow("CR LF: the line ends before the CR")
            << "क\r\nख" << QList<int>{0, 5, 0, 5} << "!" << "क!\r\nख";
        QTest::newRow("CR LF: replacing the line end")
            << "क\r\nख" << QList<int>{0, 1, 1, 0} << " " << "क ख";
        // The two ends are swapped: units 1 to 3, "bcd", are replaced.
        QTest::newRow("start after end is the same range")
            << "abcdef" << QList<int>{0, 4, 0, 1} << "-" << "a-ef";
        QTest::newRow("an empty document") << "" << QList<int>{0, 0, 0, 0} << "लेख 1" << "लेख 1";
    }

    void replacesRanges()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, range);
        QFETCH(QString, inserted);
        QFETCH(QString, result);
        TextDocument document(utf8(text));
        document.replace(range[0], range[1], range[2], range[3], utf8(inserted));
        QCOMPARE(QString::fromStdString(document.text()), result);
    }

    // Checks that the line table follows an edit that changes the number of lines. Replacing ख
    // leaves its own line feed in place, so the inserted "१\n२\n" is followed by an empty line,
    // which makes five lines.
    void keepsLinesAfterEdits()
    {
        TextDocument document("क\nख\nग");
        QCOMPARE(document.lineCount(), std::size_t{3});
        document.replace(1, 0, 1, 1, "१\n२\n");
        QCOMPARE(document.text(), std::string("क\n१\n२\n\nग"));
        QCOMPARE(document.lineCount(), std::size_t{5});
        QCOMPARE(document.offsetAt(4, 0), document.text().size() - std::string("ग").size());
        document.setText("");
        // An empty text still counts as one line, and a position beyond it falls back to offset 0.
        QCOMPARE(document.lineCount(), std::size_t{1});
        QCOMPARE(document.offsetAt(3, 3), std::size_t{0});
    }

    // Offsets count UTF-8 bytes, while columns and line lengths count UTF-16 units; lines and
    // columns start at 1 here.
    void convertsPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("lineLength");

        QTest::newRow("start") << "लेख" << 0 << 1 << 1 << 3;
        QTest::newRow("after two Devanagari letters") << "लेख" << 6 << 1 << 3 << 3;
        QTest::newRow("after an emoji") << "😀क" << 4 << 1 << 3 << 3;
        QTest::newRow("second line") << "क\n😀ख\n" << 8 << 2 << 3 << 3;
        QTest::newRow("CR is not part of the line length") << "कख\r\nग" << 6 << 1 << 3 << 2;
        // Offset 50 is cut back to the end, byte 3, which is column 2.
        QTest::newRow("past the end") << "क" << 50 << 1 << 2 << 1;
    }

    void convertsPositions()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, lineLength);
        TextDocument document(utf8(text));
        const SourcePos pos = document.positionAt(static_cast<std::size_t>(offset));
        QCOMPARE(pos.line, line);
        QCOMPARE(pos.column, column);
        QCOMPARE(document.lineLength(line), lineLength);
        // Converting back must give the same offset, or the text's size when the offset lay beyond
        // it: 50 becomes 3 in the last row.
        QCOMPARE(document.offsetAt(pos), std::min<std::size_t>(static_cast<std::size_t>(offset), document.text().size()));
    }
};

QTEST_APPLESS_MAIN(TestTextDocument)
#include "tst_text_document.moc"
