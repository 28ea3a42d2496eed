/*
 * Checks how EscapeFilter turns terminal output with escape sequences into plain text plus style
 * spans. A data row sends its lines in order through one filter, describe() flattens each result
 * into strings, and span() builds the expected strings in the same notation, so a mismatch prints
 * as readable text. The last test follows the style that the filter carries between calls.
 */
#include "features/terminal/escape_filter.h"

#include "core/colors.h"

#include <QTest>

namespace {

constexpr QRgb base = 0xFFD4D4D4;
const QRgb red = colors::terminalPalette[1];
const QRgb green = colors::terminalPalette[2];
// Codes 90 to 97 select the bright colours at entries 8 to 15, so the code 94 used below means
// entry 12.
const QRgb brightBlue = colors::terminalPalette[12];

// "TEXT" followed by one "START:COLOR:B" per span (B = bold or -).
QStringList describe(const StyledText &line)
{
    QStringList result{line.text};
    for (const StyleSpan &span : line.spans)
        result.append(QStringLiteral("%1:%2:%3")
                          .arg(span.start)
                          .arg(span.style.color, 8, 16, QLatin1Char('0'))
                          .arg(span.style.bold ? QStringLiteral("bold") : QStringLiteral("-")));
    return result;
}

// Must keep the same format as describe(), or rows fail for no real reason: span(0, base) gives
// "0:ffd4d4d4:-".
QString span(qsizetype start, QRgb color, bool bold = false)
{
    return QStringLiteral("%1:%2:%3").arg(start).arg(color, 8, 16, QLatin1Char('0')).arg(bold ? "bold" : "-");
}

} // namespace

class TstEscapeFilter : public QObject
{
    Q_OBJECT

private slots:
    // Lines go through one filter in turn; the style carries from one to the next.
    void colourEscapesBecomeStyles_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<QStringList>>("expected");

        QTest::newRow("plain text")
            << QStringList{"नमस्ते"} << QList<QStringList>{{"नमस्ते", span(0, base)}};
        // Span starts count in the text without escapes: in "a red b" the word starts at 2 and the
        // reset takes effect at 5.
        QTest::newRow("red word, then reset")
            << QStringList{"a \x1b[31mred\x1b[0m b"}
            << QList<QStringList>{{"a red b", span(0, base), span(2, red), span(5, base)}};
        QTest::newRow("empty parameters reset")
            << QStringList{"\x1b[32mg\x1b[m x"} << QList<QStringList>{{"g x", span(0, green), span(1, base)}};
        QTest::newRow("bold and bright colour in one sequence")
            << QStringList{"\x1b[1;94mblue"} << QList<QStringList>{{"blue", span(0, brightBlue, true)}};
        // Code 39 resets the colour alone, so y goes back to base but stays bold; only 0 or empty
        // parameters clear both.
        QTest::newRow("default colour keeps bold")
            << QStringList{"\x1b[1;31mx\x1b[39my"}
            << QList<QStringList>{{"xy", span(0, red, true), span(1, base, true)}};
        QTest::newRow("the style carries to the next line")
            << QStringList{"\x1b[31mone", "two", "\x1b[0mthree"}
            << QList<QStringList>{{"one", span(0, red)}, {"two", span(0, red)}, {"three", span(0, base)}};
        QTest::newRow("cursor movement and erasing are dropped")
            << QStringList{"\x1b[2J\x1b[1;1Hhome\x1b[K"} << QList<QStringList>{{"home", span(0, base)}};
        // A title may end with BEL or with ESC and a backslash, and both endings have to go with
        // it.
        QTest::newRow("a window title is dropped")
            << QStringList{"\x1b]0;title\x07text", "\x1b]2;other\x1b\\more"}
            << QList<QStringList>{{"text", span(0, base)}, {"more", span(0, base)}};
        // In 38;5;31 the 31 is a colour index, not red, so x stays base. After 38;2 the values 1,
        // 2 and 3 are colour parts, and the 31 behind them is a real red again.
        QTest::newRow("extended colours are skipped whole")
            << QStringList{"\x1b[38;5;31mx\x1b[38;2;1;2;3;31my"}
            << QList<QStringList>{{"xy", span(0, base), span(1, red)}};
        QTest::newRow("private modes and charset switches are dropped")
            << QStringList{"\x1b[?25l\x1b(Bhidden\x1b=caret"} << QList<QStringList>{{"hiddencaret", span(0, base)}};
        QTest::newRow("an escape at the end of the line is dropped")
            << QStringList{"end\x1b"} << QList<QStringList>{{"end", span(0, base)}};
        QTest::newRow("an unfinished sequence is dropped")
            << QStringList{"a\x1b[31"} << QList<QStringList>{{"a", span(0, base)}};
    }

    void colourEscapesBecomeStyles()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<QStringList>, expected);
        // A new filter per row keeps one row's style from leaking into the next.
        EscapeFilter filter(base);
        QList<QStringList> actual;
        for (const QString &line : lines)
            actual.append(describe(filter.filter(line)));
        QCOMPARE(actual, expected);
    }

    void theDefaultStyleLastsUntilAnEscapeChangesIt()
    {
        EscapeFilter filter(base);
        QVERIFY(filter.hasDefaultStyle());
        // Bold alone counts as a change, although the colour is still base.
        filter.filter(u"\x1b[1mbold");
        QVERIFY(!filter.hasDefaultStyle());
        filter.filter(u"text");
        QVERIFY(!filter.hasDefaultStyle());
        // A line with no visible text still updates the carried style.
        filter.filter(u"\x1b[0m");
        QVERIFY(filter.hasDefaultStyle());
    }
};

QTEST_APPLESS_MAIN(TstEscapeFilter)
#include "tst_escape_filter.moc"
