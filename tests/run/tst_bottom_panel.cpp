/*
 * Drives a real BottomPanel through its public calls and mouse clicks, and reads the result from
 * its child widgets. Every test gets a fresh panel with its own theme, project, terminals and two
 * logs. Text set on a log reaches the matching console view in batches from the event loop, so
 * tests wait in settle, or on isFilling, before they read the document. Visibility checks need the
 * panel itself to be shown, and showing it on the terminal tab also starts a session.
 */
#include "features/run/bottom_panel.h"

#include "core/colors.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "core/busy_indicator.h"
#include "features/run/console_log.h"
#include "features/run/console_view.h"
#include "features/project/project_service.h"
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_panel.h"
#include "features/terminal/terminal_session.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <memory>

// Lets the tab value travel in a signal spy's arguments and be read back with value<>().
Q_DECLARE_METATYPE(BottomPanelTab)

namespace {

const QString compilePlaceholder = QStringLiteral("कम्पाइल गर्न Compile बटन थिच्नुहोस्");
const QString runPlaceholder = QStringLiteral("कोड चलाउन Run बटन थिच्नुहोस्");

// Reads the colour of the block's first text fragment. Text without a foreground of its own is
// drawn in the palette's text colour, so that is returned; asking the format anyway would give the
// colour of a default brush.
QColor blockColor(const QTextBlock &block, const QPlainTextEdit *view)
{
    const QTextCharFormat format = block.begin().fragment().charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                             : view->palette().color(QPalette::Text);
}

} // namespace

class TstBottomPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Built from the bottom up: the theme refers to the zoom controller, and the panel to five
        // of the other objects. Since init runs before each data row too, rows share nothing.
        m_zoom = std::make_unique<ZoomController>();
        m_theme = std::make_unique<Theme>(*m_zoom);
        m_project = std::make_unique<ProjectService>();
        m_terminals = std::make_unique<TerminalManager>();
        m_compileLog = std::make_unique<ConsoleLog>();
        m_runLog = std::make_unique<ConsoleLog>();
        m_panel = std::make_unique<BottomPanel>(*m_terminals, *m_project, *m_compileLog, *m_runLog, *m_theme);
        m_panel->resize(900, 300);
    }

    void cleanup()
    {
        // The reverse of the order in init, so the panel goes first and no object outlives one
        // that it refers to.
        m_panel.reset();
        m_runLog.reset();
        m_compileLog.reset();
        m_terminals.reset();
        m_project.reset();
        m_theme.reset();
        m_zoom.reset();
    }

    void placeholdersBeforeAnyResult_data()
    {
        QTest::addColumn<bool>("compile");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("output") << true << compilePlaceholder;
        QTest::newRow("debug console") << false << runPlaceholder;
    }

    void placeholdersBeforeAnyResult()
    {
        QFETCH(bool, compile);
        QFETCH(QString, placeholder);
        // The terminal tab is active in a new panel. Choosing another tab before show() keeps the
        // test from starting a terminal session.
        m_panel->setActiveTab(compile ? BottomPanelTab::output : BottomPanelTab::debugConsole);
        m_panel->show();
        ConsoleView *console = compile ? m_panel->outputConsole() : m_panel->debugConsole();
        // isVisible is true only when all parent widgets are shown as well, which is why the panel
        // is shown first.
        QVERIFY(console->isVisible());
        QCOMPARE(console->placeholderLabel()->text(), placeholder);
        QVERIFY(console->placeholderLabel()->isVisible());
        QVERIFY(!console->textView()->isVisible());
        QVERIFY(!console->busyIndicator()->isVisible());
    }

    void busyShowsTheIndicatorWithoutPlaceholder()
    {
        m_panel->setActiveTab(BottomPanelTab::output);
        m_panel->show();
        // Of the three things a console can show, the busy state picks the indicator even though
        // no result has arrived yet.
        m_panel->setCompileBusy(true);
        ConsoleView *console = m_panel->outputConsole();
        QVERIFY(console->busyIndicator()->isVisible());
        QVERIFY(!console->placeholderLabel()->isVisible());
        QVERIFY(!console->textView()->isVisible());
        QCOMPARE(console->busyIndicator()->width(), m_theme->px(14));
    }

    void outputThenErrorInRed()
    {
        m_panel->setActiveTab(BottomPanelTab::debugConsole);
        m_panel->show();
        m_runLog->setText(QStringLiteral("line 1\nline 2"), QStringLiteral("bad thing"));
        ConsoleView *console = m_panel->debugConsole();
        settle(console);
        QVERIFY(console->textView()->isVisible());
        QVERIFY(!console->placeholderLabel()->isVisible());
        const QTextDocument *document = console->textView()->document();
        // Two lines of output, an empty gap block and the error make four blocks.
        QCOMPARE(document->blockCount(), 4);
        QCOMPARE(document->findBlockByNumber(0).text(), QStringLiteral("line 1"));
        QCOMPARE(document->findBlockByNumber(1).text(), QStringLiteral("line 2"));
        QCOMPARE(document->findBlockByNumber(2).text(), QString());   // the gap
        QCOMPARE(document->findBlockByNumber(3).text(), QStringLiteral("bad thing"));
        // The first block checks the default colour and the last the error colour, so red that
        // spilled over the output would be noticed.
        QCOMPARE(blockColor(document->findBlockByNumber(0), console->textView()), colors::of(colors::text));
        QCOMPARE(blockColor(document->findBlockByNumber(3), console->textView()), colors::of(colors::errorBright));
    }

    void onlyAnErrorHasAGapAboveIt()
    {
        m_panel->setActiveTab(BottomPanelTab::output);
        m_panel->show();
        // Without any output the gap still comes first, so the error is in block 1 and not block
        // 0.
        m_compileLog->setText({}, QStringLiteral("only error"));
        settle(m_panel->outputConsole());
        QPlainTextEdit *view = m_panel->outputConsole()->textView();
        const QTextDocument *document = view->document();
        QCOMPARE(document->blockCount(), 2);
        QCOMPARE(document->findBlockByNumber(1).text(), QStringLiteral("only error"));
        QCOMPARE(blockColor(document->findBlockByNumber(1), view), colors::of(colors::errorBright));
        // The gap is a real text line with a reduced height. The height comes from its laid-out
        // line and may differ by up to 2 pixels from the themed 8, as font sizes don't map exactly
        // to line heights.
        const QTextLayout *gap = document->findBlockByNumber(0).layout();
        QVERIFY(gap->lineCount() == 1);
        QVERIFY2(qAbs(gap->lineAt(0).height() - m_theme->pxF(8)) <= 2, qPrintable(QString::number(gap->lineAt(0).height())));
    }

    // 100,001 lines: only the newest 10,000 stay, a grey line says how many
    // went, and the view ends at the error text.
    void hugeOutputFillsInBatches()
    {
        m_panel->setActiveTab(BottomPanelTab::output);
        m_panel->show();
        QString output;
        for (int i = 1; i <= 100000; ++i)
            output += QString::number(i) + QLatin1Char('\n');
        // The last line has no line feed, so the total is 100000 + 1 lines and no empty line
        // follows it.
        output += QStringLiteral("last");
        m_compileLog->setText(output, QStringLiteral("the error"));
        ConsoleView *console = m_panel->outputConsole();
        const QTextDocument *document = console->textView()->document();
        const qsizetype kept = ConsoleLog::defaultLimits.lines;
        // Filling only begins in setText. At this point the document must hold fewer lines than
        // will be kept, which shows that the work is split up.
        QVERIFY(console->isFilling());
        QVERIFY(document->blockCount() < kept);
        QVERIFY(QTest::qWaitFor([&] { return !console->isFilling(); }, 60000));
        // With 10,000 lines kept, the count is 10,003: the notice, the kept lines, the gap and the
        // error. 90,001 lines were dropped, so block 1 reads 90002, and block 10,000 is "last".
        QCOMPARE(document->blockCount(), 1 + kept + 2);
        QCOMPARE(document->firstBlock().text(), Scrollback::droppedNotice(100001 - kept));
        QCOMPARE(document->findBlockByNumber(1).text(), QString::number(100001 - kept + 1));
        QCOMPARE(document->findBlockByNumber(int(kept)).text(), QStringLiteral("last"));
        QCOMPARE(document->lastBlock().text(), QStringLiteral("the error"));
        QCOMPARE(blockColor(document->lastBlock(), console->textView()), colors::of(colors::errorBright));
        // The view has to be at the very end once filling is over, where the error is.
        QScrollBar *scrollBar = console->textView()->verticalScrollBar();
        QCOMPARE(scrollBar->value(), scrollBar->maximum());
    }

    void newResultReplacesAFillInProgress()
    {
        QString output;
        for (int i = 1; i <= 50000; ++i)
            output += QString::number(i) + QLatin1Char('\n');
        m_runLog->setText(output, {});
        // The second result comes before the event loop has run again, so the first fill is still
        // unfinished. No batch of it may turn up later, which the comparison of the entire text
        // verifies.
        m_runLog->setText(QStringLiteral("short"), QStringLiteral("err"));
        ConsoleView *console = m_panel->debugConsole();
        settle(console);
        // The empty line in the middle is the gap block between output and error.
        QCOMPARE(console->textView()->toPlainText(), QStringLiteral("short\n\nerr"));
    }

    void tabButtonsReportClicksWithoutSwitching()
    {
        m_panel->show();
        // A click only announces the wanted tab through tabChanged. The panel stays on its current
        // tab until setActiveTab is called by whoever handles the signal.
        QSignalSpy changed(m_panel.get(), &BottomPanel::tabChanged);
        QTest::mouseClick(m_panel->tabButton(BottomPanelTab::debugConsole), Qt::LeftButton);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<BottomPanelTab>(), BottomPanelTab::debugConsole);
        QCOMPARE(m_panel->activeTab(), BottomPanelTab::terminal);
    }

    void problemsTabShowsItsViewAndCount()
    {
        auto *view = new QLabel(QStringLiteral("problems"));
        m_panel->setProblemsView(view);
        m_panel->show();
        // The view belongs to an inactive tab, so showing the panel isn't enough to make it
        // visible.
        QVERIFY(!view->isVisible());
        m_panel->setActiveTab(BottomPanelTab::problems);
        QVERIFY(view->isVisible());
        QToolButton *tab = m_panel->tabButton(BottomPanelTab::problems);
        QCOMPARE(tab->text(), QStringLiteral("समस्याहरू"));
        m_panel->setProblemCount(3);
        QCOMPARE(tab->text(), QStringLiteral("समस्याहरू (3)"));
        // A count of zero removes the number together with its brackets instead of showing (0).
        m_panel->setProblemCount(0);
        QCOMPARE(tab->text(), QStringLiteral("समस्याहरू"));
    }

    void closeButtonRequestsClosing()
    {
        m_panel->show();
        QSignalSpy closed(m_panel.get(), &BottomPanel::closeRequested);
        QCOMPARE(m_panel->closeButton()->toolTip(), QStringLiteral("प्यानल बन्द गर्नुहोस्"));
        QTest::mouseClick(m_panel->closeButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
    }

    void terminalPanelExistsOnlyWhileItsTabIsShown()
    {
        QVERIFY(!m_panel->terminalPanel());
        // Constructing the panel starts no terminal; the first session comes with the first show
        // on the terminal tab.
        QVERIFY(m_terminals->sessions().isEmpty());
        m_panel->show();
        QVERIFY(m_panel->terminalPanel());
        QCOMPARE(m_terminals->sessions().size(), 1);
        // Remembered to prove below that the session outlives its panel widget.
        TerminalSession *session = m_terminals->active();

        m_panel->setActiveTab(BottomPanelTab::output);
        QVERIFY(!m_panel->terminalPanel());
        m_panel->setActiveTab(BottomPanelTab::terminal);
        QVERIFY(m_panel->terminalPanel());
        m_panel->hide();
        QVERIFY(!m_panel->terminalPanel());
        m_panel->show();
        // The panel widget was dropped twice, by changing the tab and by hiding, and made again
        // each time. Comparing the list with this one pointer shows that the old session was
        // reused and no second one was started.
        QCOMPARE(m_terminals->sessions(), QList<TerminalSession *>{session});
    }

    void theSelectedTabIsMarked()
    {
        m_panel->setActiveTab(BottomPanelTab::output);
        // The accent colour in the style sheet is the only mark looked at, so the unselected tab
        // must not contain it anywhere.
        QVERIFY(m_panel->tabButton(BottomPanelTab::output)->styleSheet().contains(colors::css(colors::accent)));
        QVERIFY(!m_panel->tabButton(BottomPanelTab::terminal)->styleSheet().contains(colors::css(colors::accent)));
    }

private:
    // Waits until the console has taken in all batches of the last setText. QVERIFY returns from
    // this helper alone: a time-out is recorded as a failure, but the calling test goes on.
    static void settle(ConsoleView *console)
    {
        QVERIFY(QTest::qWaitFor([&] { return !console->isFilling(); }, 20000));
    }

    // Declared in the order of dependence. Members are destroyed in reverse, so the panel would
    // still go first if cleanup had not reset them.
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ProjectService> m_project;
    std::unique_ptr<TerminalManager> m_terminals;
    std::unique_ptr<ConsoleLog> m_compileLog;
    std::unique_ptr<ConsoleLog> m_runLog;
    std::unique_ptr<BottomPanel> m_panel;
};

// Widgets need a full QApplication, which this main function creates before the tests run.
QTEST_MAIN(TstBottomPanel)
#include "tst_bottom_panel.moc"
