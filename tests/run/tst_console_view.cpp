/*
 * Writes to a ConsoleLog and checks the text, colours and scroll position that a ConsoleView shows
 * for it. The view fills itself over turns of the event loop, so tests append, call settle() and
 * only then read the document. Output comes first, then an empty block, then errors, whatever
 * order they arrived in. init() and cleanup() give each test its own theme and zoom, while
 * makeView() adds the log and view with the limits the test needs.
 */
#include "features/run/console_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "core/busy_indicator.h"
#include "features/run/console_log.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

// Colour of the character at a position counted from the start of the block. Text without a
// foreground of its own counts as the palette's text colour, and a position outside every fragment
// gives an invalid colour.
QColor colorAt(const QTextBlock &block, qsizetype position, const QPlainTextEdit *view)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragments report their position in the whole document, so the start of the block is
        // taken off first.
        const qsizetype start = fragment.position() - block.position();
        if (position >= start && position < start + fragment.length()) {
            const QTextCharFormat format = fragment.charFormat();
            return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                     : view->palette().color(QPalette::Text);
        }
    }
    return {};
}

QStringList blocks(const QPlainTextEdit *view)
{
    QStringList result;
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next())
        result.append(block.text());
    return result;
}

// Both ends are included: numbered(3, 5) gives "3\n4\n5".
QString numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines.append(QString::number(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TstConsoleView : public QObject
{
    Q_OBJECT

private slots:
    // Redirects the standard paths to test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_zoom = std::make_unique<ZoomController>();
        m_theme = std::make_unique<Theme>(*m_zoom);
    }

    void cleanup()
    {
        // Reverse order of construction: the view is built on the log and the theme, and the theme
        // on the zoom controller.
        m_view.reset();
        m_log.reset();
        m_theme.reset();
        m_zoom.reset();
    }

    void textShowsAsItArrives()
    {
        makeView();
        m_view->setBusy(true);
        m_log->appendOutput(u"\n  first\n");
        settle();
        QVERIFY(m_view->busyIndicator()->isVisibleTo(m_view.get()));
        QVERIFY(!m_view->placeholderLabel()->isVisibleTo(m_view.get()));
        // The blank line in front is trimmed, and the line break at the end is held back, so there
        // is no empty second block yet.
        QCOMPARE(blocks(text()), QStringList{"first"});
        m_log->appendOutput(u"second");
        m_log->appendError(u"oops\n");
        settle();
        QCOMPARE(blocks(text()), (QStringList{"first", "second", "", "oops"}));
        QCOMPARE(colorAt(text()->document()->lastBlock(), 0, text()), colors::of(colors::errorBright));
        // Continues the line "second" although the error is already shown below it. The view has
        // to insert in the middle of its document, not just append.
        m_log->appendOutput(u" more\n");
        settle();
        QCOMPARE(text()->toPlainText(), QStringLiteral("first\nsecond more\n\noops"));
    }

    void outputArrivingAfterAnErrorGoesAboveIt()
    {
        makeView();
        m_log->appendError(u"err");
        settle();
        // The empty block that separates the streams is there even before any output has arrived.
        QCOMPARE(blocks(text()), (QStringList{"", "err"}));
        m_log->appendOutput(u"out\nput");
        settle();
        QCOMPARE(blocks(text()), (QStringList{"out", "put", "", "err"}));
        // Output inserted in front of red text must not take over its colour.
        QCOMPARE(colorAt(text()->document()->firstBlock(), 0, text()), text()->palette().color(QPalette::Text));
    }

    // Lines 1..total into each stream, `step` lines per turn of the view.
    void droppedLinesLeaveWithAGreyLine_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("step");
        // All rows with 12 lines must end in the same document, however many turns the view took
        // to get there.
        QTest::newRow("all at once") << 12 << 12;
        QTest::newRow("one at a time") << 12 << 1;
        QTest::newRow("three at a time") << 12 << 3;
        QTest::newRow("far more than the bound at once") << 40 << 40;
        QTest::newRow("just one over") << 6 << 6;
    }

    void droppedLinesLeaveWithAGreyLine()
    {
        QFETCH(int, total);
        QFETCH(int, step);
        makeView({5, 1000, 100});
        for (int from = 1; from <= total; from += step) {
            // The last batch may be shorter: with total 12 and step 5 the batches would be 1 to 5,
            // 6 to 10 and 11 to 12.
            const int to = std::min(total, from + step - 1);
            // The line break in front separates this batch from the one before; in the first batch
            // it is leading white space and is trimmed away.
            m_log->appendOutput(QStringLiteral("\n") + numbered(from, to));
            m_log->appendError(QStringLiteral("\ne") + numbered(from, to).replace(u'\n', QStringLiteral("\ne")));
            settle();
        }
        // Five lines remain in each stream. For a total of 12 the notice counts 7 dropped lines
        // and is followed by 8 to 12; for 6 it counts one, followed by 2 to 6. There must be a
        // single notice per stream, with the full count, even after many small steps.
        const QString notice = Scrollback::droppedNotice(total - 5);
        QStringList expected{notice};
        expected += numbered(total - 4, total).split(u'\n');
        expected += QString();
        expected += notice;
        for (int i = total - 4; i <= total; ++i)
            expected += QStringLiteral("e%1").arg(i);
        QCOMPARE(blocks(text()), expected);
        const QTextDocument *document = text()->document();
        QCOMPARE(colorAt(document->firstBlock(), 0, text()), colors::of(colors::dimText));
        // Block 0 is the notice for output, 1 to 5 are its lines and 6 is the separator, so 7 is
        // the notice for errors and 8 the first error line.
        QCOMPARE(colorAt(document->findBlockByNumber(7), 0, text()), colors::of(colors::dimText));
        QCOMPARE(colorAt(document->findBlockByNumber(8), 0, text()), colors::of(colors::errorBright));
    }

    void aLongLineIsCutWithAGreyMarker()
    {
        makeView({100, 100000, 10});
        m_log->appendOutput(u"abc");
        settle();
        // Only "defghij" still fits the limit of 10. The later "qrs" belongs to the same line and
        // is dropped too, while "next" starts a new one.
        m_log->appendOutput(u"defghijklmnop");
        settle();
        m_log->appendOutput(u"qrs\nnext");
        settle();
        QCOMPARE(blocks(text()), (QStringList{"abcdefghij" + Scrollback::cutMarker(), "next"}));
        const QTextBlock first = text()->document()->firstBlock();
        QCOMPARE(colorAt(first, 9, text()), text()->palette().color(QPalette::Text));
        // Position 9 is the last kept character and the marker starts at 10, so 12 lies inside it.
        QCOMPARE(colorAt(first, 12, text()), colors::of(colors::dimText));
    }

    void followsTheEndUnlessScrolledUp()
    {
        makeView();
        // Small enough that 200 lines overflow it; without a scroll range, the checks below would
        // say nothing.
        m_view->resize(400, 200);
        m_view->show();
        m_log->appendOutput(numbered(1, 200));
        settle();
        QScrollBar *scrollBar = text()->verticalScrollBar();
        QVERIFY(scrollBar->maximum() > 0);
        QCOMPARE(scrollBar->value(), scrollBar->maximum());

        // Moves away from the end, as a reader would. New text must then leave the position alone
        // until the bar is back at its maximum.
        scrollBar->setValue(10);
        m_log->appendOutput(QStringLiteral("\n") + numbered(201, 400));
        settle();
        QCOMPARE(scrollBar->value(), 10);

        scrollBar->setValue(scrollBar->maximum());
        m_log->appendOutput(QStringLiteral("\n") + numbered(401, 600));
        settle();
        QCOMPARE(scrollBar->value(), scrollBar->maximum());
        QCOMPARE(text()->document()->lastBlock().text(), QStringLiteral("600"));
    }

    void aClearedLogEmptiesTheView()
    {
        makeView({5, 1000, 100});
        m_log->appendOutput(numbered(1, 20));
        m_log->appendError(u"err");
        settle();
        m_log->clear();
        // Checked without settle(): clearing takes effect at once, with the placeholder back in
        // place of the text.
        QVERIFY(!text()->isVisibleTo(m_view.get()));
        QVERIFY(m_view->placeholderLabel()->isVisibleTo(m_view.get()));
        m_log->setText(QStringLiteral("new"), QString());
        settle();
        // Neither the old error nor the notice for the 15 dropped lines may come back with the new
        // text.
        QCOMPARE(blocks(text()), QStringList{"new"});
    }

private:
    // Call it once per test, before anything that uses the log or the view. The log has to exist
    // first because the view takes a reference to it.
    void makeView(Scrollback::Limits limits = ConsoleLog::defaultLimits)
    {
        m_log = std::make_unique<ConsoleLog>(nullptr, limits);
        m_view = std::make_unique<ConsoleView>(*m_theme, *m_log, QStringLiteral("hint"));
    }

    // Needed after each change to the log before the document is read, as the view may still be
    // part of the way through.
    void settle() { QVERIFY(QTest::qWaitFor([&] { return !m_view->isFilling(); }, 20000)); }

    QPlainTextEdit *text() const { return m_view->textView(); }

    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ConsoleLog> m_log;
    std::unique_ptr<ConsoleView> m_view;
};

QTEST_MAIN(TstConsoleView)
#include "tst_console_view.moc"
