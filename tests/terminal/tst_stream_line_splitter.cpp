/*
 * Checks how a byte stream that arrives in arbitrary chunks is decoded from UTF-8 and split into
 * lines. The tests pass chunks to feed(), which gives back the lines completed so far, and then
 * call finish() for the text after the last line break. A line or a character may be spread over
 * several chunks, so the splitter has to remember both between calls. A limit passed to the
 * constructor bounds how much of an overlong line is kept.
 */
#include "features/terminal/stream_line_splitter.h"

#include <QTest>

namespace {

// Copies the views into strings, so that the results can be collected over several feed() calls
// without relying on the splitter's memory.
QStringList strings(const QList<QStringView> &views)
{
    QStringList result;
    for (QStringView view : views)
        result.append(view.toString());
    return result;
}

} // namespace

class TstStreamLineSplitter : public QObject
{
    Q_OBJECT

private slots:
    void splitsAcrossChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("whole lines in one chunk")
            << QList<QByteArray>{"one\ntwo\n"} << QStringList{"one", "two"};
        QTest::newRow("a line written in two chunks")
            << QList<QByteArray>{"hel", "lo\n"} << QStringList{"hello"};
        QTest::newRow("multi-byte character split between chunks")
            << QList<QByteArray>{"\xe0\xa4", "\xa8\n"} << QStringList{QString::fromUtf8("\xe0\xa4\xa8")};
        QTest::newRow("unfinished last line at the end of the stream")
            << QList<QByteArray>{"one\ntw", "o"} << QStringList{"one", "two"};
        // The literal is in two parts because b is a hex digit and would otherwise be read as part
        // of the \xff escape.
        QTest::newRow("malformed bytes become replacement characters")
            << QList<QByteArray>{"a\xff" "b\n"} << QStringList{QStringLiteral("a\uFFFDb")};
        // The two bytes begin one three-byte character, so they give one replacement character,
        // and only once the stream has ended.
        QTest::newRow("incomplete character at the end of the stream")
            << QList<QByteArray>{"x\xe0\xa4"} << QStringList{QStringLiteral("x\uFFFD")};
        // The byte e0 announces two more bytes, but the line break is not one of them: it must
        // still end the line instead of being swallowed.
        QTest::newRow("line break right after an unfinished character is kept")
            << QList<QByteArray>{"x\xe0", "\ny\n"} << QStringList{QStringLiteral("x\uFFFD"), "y"};
        QTest::newRow("four-byte character split in three chunks")
            << QList<QByteArray>{"\xf0\x9f", "\x98", "\x80!\n"} << QStringList{QString::fromUtf8("\xf0\x9f\x98\x80!")};
        QTest::newRow("carriage returns and blank lines are kept for the caller")
            << QList<QByteArray>{"a\r\n\nb\n"} << QStringList{"a\r", "", "b"};
    }

    void splitsAcrossChunks()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        StreamLineSplitter splitter;
        QStringList got;
        for (const QByteArray &chunk : chunks)
            got += strings(splitter.feed(chunk));
        for (const QString &last : strings(splitter.finish()))
            if (!last.isEmpty())
                got.append(last);
        QCOMPARE(got, lines);
    }

    // Of an overlong line only enough is kept to show that it is too long.
    void overlongLinesKeepBoundedText_data()
    {
        // The limit is 5 and one character more is kept, so "abcdefghij" becomes "abcdef": a
        // length of 6 tells the caller that the line was too long.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("within the limit") << QList<QByteArray>{"abcde\n"} << QStringList{"abcde"};
        QTest::newRow("over the limit in one chunk")
            << QList<QByteArray>{"abcdefghij\nxy\n"} << QStringList{"abcdef", "xy"};
        // The line is full after "def", and what follows is thrown away up to the line break. The
        // next line starts with a fresh allowance.
        QTest::newRow("over the limit over many chunks")
            << QList<QByteArray>{"abc", "def", "ghi", "jkl\nm"} << QStringList{"abcdef", "m"};
        QTest::newRow("a middle line over the limit")
            << QList<QByteArray>{"a\nbcdefghijkl\nc\n"} << QStringList{"a", "bcdefg", "c"};
    }

    void overlongLinesKeepBoundedText()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        StreamLineSplitter splitter(5);
        QStringList got;
        for (const QByteArray &chunk : chunks)
            got += strings(splitter.feed(chunk));
        for (const QString &last : strings(splitter.finish()))
            if (!last.isEmpty())
                got.append(last);
        QCOMPARE(got, lines);
    }

    void partialLineWaits()
    {
        StreamLineSplitter splitter;
        QVERIFY(splitter.feed("abc").isEmpty());
        // Only the finished line comes back, joined from both chunks; the "g" waits for more
        // input.
        QCOMPARE(strings(splitter.feed("def\ng")), QStringList{"abcdef"});
    }
};

QTEST_APPLESS_MAIN(TstStreamLineSplitter)
#include "tst_stream_line_splitter.moc"
