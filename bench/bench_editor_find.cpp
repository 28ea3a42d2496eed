// Find and replace on large texts, through the workspace's find session, each
// driven from the event loop as the user's keys are: typing a query letter by
// letter and pressing Enter in a 7 MB file of 60,000 lines, and replacing
// 100,000 matches in one undo step, spread over a 10 MB file (one per line)
// and packed ten to a line. The UI thread's longest block is given beside the
// totals; each figure also as a ratio to one plain pass over the same text
// (counting its line feeds), measured in the same run. Prints rows of
// NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO.
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/editor/find_bar.h"
#include "features/editor/find_session.h"
#include "features/editor/highlight_controller.h"
#include "features/project/text_buffer.h"

#include "block_monitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double goalMs = 100;

// About 10 MB of UTF-16 text in lines of Tarvik, with `matches` occurrences of "योग".
QString generatedText(int matches)
{
    const QString matching = QStringLiteral("    राख योग = क + ख * 2.5 - १० # गणना\n");
    const QString other = QStringLiteral("    लेख(\"नमस्ते संसार\") # अर्को पङ्क्ति, केही थप पाठ\n");
    const qsizetype targetUnits = 5 * 1024 * 1024; // 10 MB as UTF-16
    QString text;
    text.reserve(targetUnits + matching.size());
    int placed = 0;
    const qsizetype otherPerMatch = std::max<qsizetype>(0, (targetUnits / matches - matching.size()) / other.size());
    while (placed < matches) {
        text += matching;
        ++placed;
        for (qsizetype i = 0; i < otherPerMatch; ++i)
            text += other;
    }
    return text;
}

// About 7 MB of UTF-8 in 60,000 lines, each with `perLine` occurrences of "योग".
QString findText(int perLine)
{
    QString line = QStringLiteral("    लेख(\"नमस्ते संसार\") # अर्को पङ्क्ति, केही थप पाठ यहाँ");
    for (int i = 0; i < perLine; ++i)
        line += QStringLiteral(" योग");
    line += u'\n';
    return line.repeated(60000);
}

// 100,000 occurrences of "योग", ten to a line.
QString packedText()
{
    const QString line = QStringLiteral("योग योग योग योग योग योग योग योग योग योग\n");
    return line.repeated(10000);
}

double medianMs(int repetitions, const std::function<void()> &setUp, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        setUp();
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void row(const char *name, double figureMs, double referenceMs)
{
    std::printf("%s\t%.1f ms\t< %.0f ms\t%.1fx one pass\n", name, figureMs, goalMs, figureMs / referenceMs);
}

// Runs the event loop until ready() holds.
void runUntil(const std::function<bool()> &ready)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

// The longest UI-thread block: wall clock and the thread's own CPU time.
struct Block
{
    double wallMs = 0;
    double cpuMs = 0;
};

QString blockText(Block block)
{
    return QStringLiteral("%1 ms (CPU %2 ms)").arg(block.wallMs, 0, 'f', 1).arg(block.cpuMs, 0, 'f', 1);
}

// Runs the actions one per event-loop turn, `gapMs` apart, while the UI
// thread is watched; then waits until settled() holds.
Block longestBlock(const QList<std::function<void()>> &actions, int gapMs, const std::function<bool()> &settled)
{
    UiBlockMonitor monitor;
    monitor.start();
    qsizetype next = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (next < actions.size())
            actions.at(next++)();
    });
    keys.start(gapMs);
    runUntil([&] { return next == actions.size() && settled(); });
    monitor.stop();
    return {monitor.longestMs(), monitor.longestCpuMs()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ZoomController zoom;
    Theme theme(zoom);

    const QString text = generatedText(100000);
    const QString query = QStringLiteral("योग");
    // As long as the query, so that each step could bring the saved text back.
    const QString replacement = QStringLiteral("गणक");

    qsizetype lineFeeds = 0;
    const double onePass = medianMs(5, [] {}, [&] { lineFeeds = text.count(u'\n'); });

    qsizetype found = 0;
    const double findAll =
        medianMs(5, [] {}, [&] { found = HighlightController::findOccurrences(text, query).size(); });
    if (found != 100000) {
        std::fprintf(stderr, "editor_find: expected 100000 matches, found %lld\n", static_cast<long long>(found));
        return 1;
    }
    row("editor_find find all in 10 MB", findAll, onePass);

    HighlightController controller;
    controller.setHighlightSyntax(false);
    FindBar bar(theme);
    FindSession session(controller, bar);
    const auto counting = [&] { return bar.counter()->text().endsWith(QStringLiteral("…")); };

    // Typing the query and pressing Enter in a 7 MB file, with 60,000 and
    // 600,000 matches.
    for (const int perLine : {1, 10}) {
        const QString large = findText(perLine);
        const double largePass = medianMs(5, [] {}, [&] { lineFeeds = large.count(u'\n'); });
        controller.setText(large);
        session.openFind(false);
        bar.findField()->clear();
        QList<std::function<void()>> keys;
        for (qsizetype length = 1; length <= query.size(); ++length)
            keys << [&, length] { bar.findField()->setText(query.left(length)); };
        for (int i = 0; i < 20; ++i)
            keys << [&] { session.findNext(true); };
        QElapsedTimer typed;
        typed.start();
        const Block block = longestBlock(keys, 30, [&] { return !counting(); });
        const double counted = typed.nsecsElapsed() / 1e6;
        const QString name = QStringLiteral("editor_find typing the query and Enter in 7 MB, %1 matches, longest UI block")
                                 .arg(60000 * perLine);
        std::printf("%s\t%s, all counted after %.0f ms\t< 16 ms\t%.1fx one pass\n", qPrintable(name),
                    qPrintable(blockText(block)), counted, block.cpuMs / largePass);
        session.closeFind();
    }

    // Replace-all in a file's buffer, as the editor holds it: the total until
    // the last match is replaced, and the longest UI block meanwhile.
    TextBuffer buffer(QStringLiteral("large.tvk"));
    const auto replaceAllIn = [&](const QString &original, double pass, const char *name) {
        buffer.load(original);
        runUntil([&] { return !buffer.isLoading(); });
        controller.setDocument(buffer.document());
        session.openFind(true);
        bar.findField()->setText(query);
        bar.replaceField()->setText(replacement);
        runUntil([&] { return !counting(); });
        QElapsedTimer total;
        total.start();
        const Block block = longestBlock({[&] { session.replaceAll(); }}, 0,
                                         [&] { return !session.isReplacing(controller.document()); });
        const double totalMs = total.nsecsElapsed() / 1e6;
        std::printf("%s\t%.1f ms, longest UI block %s\t< %.0f ms, block < 50 ms\t%.1fx one pass\n", name, totalMs,
                    qPrintable(blockText(block)), goalMs, totalMs / pass);
    };
    const QString packed = packedText();
    const double packedPass = medianMs(5, [] {}, [&] { lineFeeds = packed.count(u'\n'); });
    replaceAllIn(packed, packedPass, "editor_find replace-all 100,000 matches on 10,000 lines");
    replaceAllIn(text, onePass, "editor_find replace-all 100,000 matches in 10 MB");

    // One undo step brings the whole text back, and redo takes it away again.
    const Block undone = longestBlock({[&] { controller.document()->undo(); }}, 0, [] { return true; });
    const bool oneStep = controller.text() == text && !controller.document()->isUndoAvailable();
    std::printf("editor_find replace-all undo steps\t%s\t1\t-\n", oneStep ? "1" : "more than 1");
    const Block redone = longestBlock({[&] { controller.document()->redo(); }}, 0, [] { return true; });
    std::printf("editor_find undo and redo of the replace-all in 10 MB, longest UI block\t%s, %s\t< 50 ms\t-\n",
                qPrintable(blockText(undone)), qPrintable(blockText(redone)));
    return oneStep ? 0 : 1;
}
