#include "core/document_text.h"

#include <QTest>

using document_text::LineEnding;

// The ending column is typed by metatype, so the enum must be registered for addColumn and QFETCH
// to carry it.
Q_DECLARE_METATYPE(LineEnding)

class TstDocumentText : public QObject
{
    Q_OBJECT

private slots:
    void splitFileText_data();
    void splitFileText();
    void uniformFilesComeBackByteForByte_data();
    void uniformFilesComeBackByteForByte();
    void mixedEndingsAreWrittenWithTheMajority();
    void standIns_data();
    void standIns();
    void sharedEnds_data();
    void sharedEnds();
};

void TstDocumentText::splitFileText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineEnding>("ending");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("mixed");

    QTest::newRow("line feeds") << "a\nb\n" << "a\nb\n" << LineEnding::lf << false << false;
    QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\nb\n" << LineEnding::crlf << false << false;
    QTest::newRow("no line end at all") << "abc" << "abc" << LineEnding::lf << false << false;
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFलेख\r\n") << QStringLiteral("लेख\n") << LineEnding::crlf
                                     << true << false;
    QTest::newRow("a mark later on stays") << QStringLiteral("a\uFEFF") << QStringLiteral("a\uFEFF") << LineEnding::lf
                                           << false << false;
    QTest::newRow("mixed, more CR LF") << "a\r\nb\r\nc\n" << "a\nb\nc\n" << LineEnding::crlf << false << true;
    QTest::newRow("mixed, more LF") << "a\nb\nc\r\n" << "a\nb\nc\n" << LineEnding::lf << false << true;
    // One CR LF against one line feed gives no majority, so the first line end met, the CR LF,
    // decides.
    QTest::newRow("mixed tie: the first line's") << "a\r\nb\n" << "a\nb\n" << LineEnding::crlf << false << true;
    QTest::newRow("lone CR is no line end") << "a\rb\nc" << "a\rb\nc" << LineEnding::lf << false << false;
    // Only the last CR belongs to the line end: \r\r\n becomes \r\n, where the CR left over is
    // ordinary text and must not be taken for half of an ending.
    QTest::newRow("CR before CR LF") << "a\r\r\nb" << "a\r\nb" << LineEnding::crlf << false << false;
}

void TstDocumentText::splitFileText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(LineEnding, ending);
    QFETCH(bool, bom);
    QFETCH(bool, mixed);

    const document_text::FileText split = document_text::splitFileText(file);

    QCOMPARE(split.text, text);
    QCOMPARE(split.lineEnding, ending);
    QCOMPARE(split.byteOrderMark, bom);
    QCOMPARE(split.mixedLineEndings, mixed);
}

void TstDocumentText::uniformFilesComeBackByteForByte_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CR LF with a mark") << QStringLiteral("\uFEFFराख क = १\r\nलेख(क)\r\n");
    QTest::newRow("line feeds") << QStringLiteral("x\n\ny");
    QTest::newRow("empty") << QString();
    QTest::newRow("only a mark") << QStringLiteral("\uFEFF");
    // The split text is a\r\nb\n; the join must still put a CR before each line feed, although one
    // already stands there.
    QTest::newRow("lone CR before a CR LF") << QStringLiteral("a\r\r\nb\r\n");
}

void TstDocumentText::uniformFilesComeBackByteForByte()
{
    QFETCH(QString, file);
    const document_text::FileText split = document_text::splitFileText(file);
    QCOMPARE(document_text::joinFileText(split.text, split.lineEnding, split.byteOrderMark), file);
}

void TstDocumentText::mixedEndingsAreWrittenWithTheMajority()
{
    // Two CR LF against one line feed make CR LF the ending, so the line feed after b gains a CR
    // and the file does not come back unchanged.
    const document_text::FileText split = document_text::splitFileText(QStringLiteral("a\r\nb\nc\r\n"));
    QCOMPARE(document_text::joinFileText(split.text, split.lineEnding, split.byteOrderMark),
             QStringLiteral("a\r\nb\r\nc\r\n"));
}

void TstDocumentText::standIns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contains");
    QTest::newRow("plain") << "a\r\nb" << false;
    QTest::newRow("carriage return stand-in") << QString(QChar(0xFDD2)) << true;
    QTest::newRow("paragraph separator stand-in") << QStringLiteral("x") + QChar(0xFDD3) << true;
    QTest::newRow("other noncharacter") << QString(QChar(0xFDD1)) << false;
}

void TstDocumentText::standIns()
{
    QFETCH(QString, text);
    QFETCH(bool, contains);
    QCOMPARE(document_text::containsStandIns(text), contains);
}

void TstDocumentText::sharedEnds_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("suffix");
    // The shared ends are alpha\n and \ngamma, 6 characters each; the line feeds around the
    // changed word count too.
    QTest::newRow("one line rewritten") << "alpha\nbeta\ngamma" << "alpha\nBETA!\ngamma" << 6 << 6;
    QTest::newRow("lines added above") << "b\nc" << "a\nb\nc" << 0 << 3;
    QTest::newRow("equal") << "same" << "same" << 4 << 0;
    // The prefix uses up both characters of the old text, so nothing is left for the suffix,
    // though the last two match as well. Counting them twice would give the replaced stretch a
    // length of 2 - 2 - 2 = -2.
    QTest::newRow("ends do not overlap") << "aa" << "aaa" << 2 << 0;
}

void TstDocumentText::sharedEnds()
{
    QFETCH(QString, old);
    QFETCH(QString, text);
    QFETCH(int, prefix);
    QFETCH(int, suffix);
    const document_text::SharedEnds ends = document_text::sharedEnds(old, text);
    QCOMPARE(ends.prefix, prefix);
    QCOMPARE(ends.suffix, suffix);
}

QTEST_APPLESS_MAIN(TstDocumentText)
#include "tst_document_text.moc"
