// Colouring work of the editor on a generated Tarvik file, each figure as a
// ratio to the whole-file scan measured in the same run. Prints rows of
// NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO.
#include "features/editor/document_highlighter.h"
#include "features/editor/highlight_controller.h"
#include "features/editor/syntax_highlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Cycles through the sample lines until lineCount are written, each ended by a line feed, so
// copies of the result can be joined without merging two lines.
QString generatedFile(int lineCount)
{
    // The keystroke measurement relies on this order: adding or removing a sample changes which
    // one lands in block 50001. None may contain a block comment marker, or typing "#*" would no
    // longer reach the end of the file.
    const QStringList lines = {
        QString::fromUtf8("कार्य जोड_दुई(पूर्णाङ्क क, पूर्णाङ्क ख) {"),
        QString::fromUtf8("    राख योग = क + ख * 2.5 - १०"),
        QString::fromUtf8("    यदि (योग > 100 र सत्य) { लेख(\"ठूलो: \" + पाठ_मा(योग)) }"),
        QString::fromUtf8("    # एक पङ्क्तिको टिप्पणी"),
        QString::fromUtf8("    फर्काऊ योग"),
        QString::fromUtf8("}"),
        QString::fromUtf8("## अर्को टिप्पणी"),
        QString::fromUtf8("हरेक (x मा सूची) { लेख(x) }"),
        QString::fromUtf8("स्थिर सूची नाम = ['क', \"ख\\\"ग\", x-5]"),
    };
    QString text;
    for (int i = 0; i < lineCount; ++i) {
        text += lines.at(i % lines.size());
        text += u'\n';
    }
    return text;
}

QString ms(double value)
{
    // Short times keep four decimals, so a keystroke of 0.0312 ms does not print as 0.0 ms, while
    // 12.34 ms becomes 12.3 ms.
    return QString::number(value, 'f', value < 1 ? 4 : 1) + " ms";
}

// Needs at least one value. The list is taken by value, so sorting leaves the caller's order
// alone; with an even count the upper middle one is returned, for example the third of four.
double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The median time of a piece of work in milliseconds.
double timeMs(int repetitions, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return medianOf(times);
}

// Runs the event loop until colouring is done; collects how long each turn blocked.
void waitForColours(HighlightController &controller, QList<double> *turnsMs = nullptr)
{
    // Nothing pending means no turn is recorded, so an edit must have queued its colouring before
    // this is called. The edit itself is not part of any turn.
    while (controller.highlighter().isHighlightPending()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        if (turnsMs)
            turnsMs->append(turn.nsecsElapsed() / 1e6);
    }
}

QString turnFigures(const QList<double> &turns)
{
    // Both the maximum and the median below need at least one element.
    if (turns.isEmpty())
        return QStringLiteral("no turns");
    const double longest = *std::max_element(turns.cbegin(), turns.cend());
    return QStringLiteral("%1 (median %2 of %3 turns)").arg(ms(longest), ms(medianOf(turns))).arg(turns.size());
}

void row(const char *name, const QString &figure, const char *goal, const QString &ratio)
{
    std::printf("%s\t%s\t%s\t%s\n", name, qPrintable(figure), goal, qPrintable(ratio));
}

QString ratio(double value, double reference)
{
    // Three significant digits keep tiny ratios readable: 0.012 ms against a scan of 250 ms gives
    // 4.8e-05.
    return QString::number(value / reference, 'g', 3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    const QString file = generatedFile(100000);
    const double scan = timeMs(5, [&] { TarvikSyntaxHighlighter::highlight(file); });

    HighlightController controller;
    // About twelve days, so the slice limit does not break up the colouring and the figure can be
    // set against the uninterrupted scan.
    controller.highlighter().setTimeSliceMs(1 << 30);
    // Includes loading the text as well as colouring it. The last repetition leaves the coloured
    // document that the two typing measurements edit.
    const double wholeColouring = timeMs(3, [&] {
        controller.setText(file);
        waitForColours(controller);
    });

    // One character typed in the middle, where it changes no block's end state.
    const int middle = controller.document()->findBlockByNumber(50001).position() + 8;
    qint64 blocksBefore = controller.highlighter().highlightedBlockCount();
    // Every repetition inserts at the same position. Block 50001, counted from zero, is sample
    // 50001 % 9 = 6, the "##" line, and offset 8 is just after its first word, so each x stays
    // inside that comment.
    const double keystroke = timeMs(21, [&] {
        QTextCursor cursor(controller.document());
        cursor.setPosition(middle);
        cursor.insertText(QStringLiteral("x"));
        waitForColours(controller);
    });
    // The divisor must match the 21 repetitions above; the integer division drops any remainder.
    const qint64 keystrokeBlocks = (controller.highlighter().highlightedBlockCount() - blocksBefore) / 21;

    // "#*" typed at the start of the first line: everything below becomes a
    // comment (the file has no other block comment to close it).
    controller.highlighter().setTimeSliceMs(HighlightController().highlighter().timeSliceMs());
    blocksBefore = controller.highlighter().highlightedBlockCount();
    QList<double> commentTurns;
    // Run once only, since a second "#*" would meet a file that is already a comment.
    const double openComment = timeMs(1, [&] {
        QTextCursor cursor(controller.document());
        cursor.insertText(QStringLiteral("#*"));
        waitForColours(controller, &commentTurns);
    });
    const qint64 openCommentBlocks = controller.highlighter().highlightedBlockCount() - blocksBefore;

    // A 10 MB file: the document takes the text, then colouring proceeds in slices.
    QString big;
    // Adds whole copies, so the size can pass 10 MB; the actual size is kept for the report and
    // the throughput.
    while (big.toUtf8().size() < 10 * 1024 * 1024)
        big += file;
    const double megabytes = big.toUtf8().size() / (1024.0 * 1024.0);
    HighlightController large;
    QList<double> largeTurns;
    // No events are processed here, so this is the cost of setText alone; the turns that follow
    // are timed separately.
    const double open = timeMs(1, [&] { large.setText(big); });
    const double colourLarge = timeMs(1, [&] { waitForColours(large, &largeTurns); });
    const double tokenize = timeMs(3, [&] { TarvikSyntaxHighlighter::highlight(big); });

    row("highlight_whole_100k_lines_scan (reference)", ms(scan), "-", "1.00");
    row("highlight_whole_100k_lines_editor", ms(wholeColouring), "-", ratio(wholeColouring, scan));
    row("highlight_keystroke_middle", ms(keystroke) + QStringLiteral(" (%1 block)").arg(keystrokeBlocks),
        "< 0.001 x scan", ratio(keystroke, scan));
    row("highlight_type_#*_first_line", ms(openComment) + QStringLiteral(" (%1 blocks)").arg(openCommentBlocks),
        "-", ratio(openComment, scan));
    row("highlight_type_#*_longest_turn", turnFigures(commentTurns), "<= 20 ms", "-");
    row("open_10mb_set_text", ms(open) + QStringLiteral(" (%1 MB)").arg(megabytes, 0, 'f', 1), "-",
        ratio(open, scan));
    row("colour_10mb_all_turns", ms(colourLarge), "-", ratio(colourLarge, scan));
    row("colour_10mb_longest_turn", turnFigures(largeTurns), "<= 20 ms", "-");
    // Milliseconds become seconds first: 12 MB in 400 ms is 30.0 MB/s.
    row("tokenizer_throughput", QString::number(megabytes / (tokenize / 1000.0), 'f', 1) + " MB/s", "-", "-");
    return 0;
}
