// Find and replace on large texts, through the workspace's find session:
// finding every occurrence in a 10 MB file, and replacing 100,000 matches in
// one step, spread over that file (one per line) and packed ten to a line. Each figure is also given as a ratio to one plain pass over the
// same text (counting its line feeds), measured in the same run. Prints rows
// of NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO.
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/editor/find_bar.h"
#include "features/editor/find_session.h"
#include "features/editor/highlight_controller.h"

#include <QApplication>
#include <QElapsedTimer>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ZoomController zoom;
    Theme theme(zoom);

    const QString text = generatedText(100000);
    const QString query = QStringLiteral("योग");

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
    const auto replaceAllIn = [&](const QString &original) {
        return medianMs(
            3,
            [&] {
                controller.setText(original);
                session.openFind(true);
                bar.findField()->setText(query);
                bar.replaceField()->setText(QStringLiteral("परिमाण"));
            },
            [&] { session.replaceAll(); });
    };
    const QString packed = packedText();
    const double packedPass = medianMs(5, [] {}, [&] { lineFeeds = packed.count(u'\n'); });
    row("editor_find replace-all 100,000 matches on 10,000 lines", replaceAllIn(packed), packedPass);
    row("editor_find replace-all 100,000 matches in 10 MB", replaceAllIn(text), onePass);

    // One undo step brings the whole text back.
    controller.document()->undo();
    const bool oneStep = controller.text() == text && !controller.document()->isUndoAvailable();
    std::printf("editor_find replace-all undo steps\t%s\t1\t-\n", oneStep ? "1" : "more than 1");
    return oneStep ? 0 : 1;
}
