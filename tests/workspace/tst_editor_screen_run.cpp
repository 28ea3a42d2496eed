/*
 * Tests compiling, running and stopping programs from the editor screen, and how their output
 * reaches the consoles and terminals. Apart from one test with the real compiler, a fake one
 * stands first on PATH and treats the source as a script, with lines such as "stdout:",
 * "wait-for:" and "loop", so each test decides what the process does. F7 and F5 start a process
 * that fills m_compileLog or m_runLog, which a ConsoleView then copies in its own time. Tests
 * therefore wait for m_isCompiling or m_isRunning to clear, and call settle before reading a view.
 */
#include "editor_screen_fixture.h"
#include "fake_compiler.h"
#include "process_probe.h"

#include "core/busy_indicator.h"
#include "core/colors.h"
#include "core/platform.h"
#include "features/run/compiler_service.h"
#include "features/run/bottom_panel.h"
#include "features/run/console_log.h"
#include "features/run/console_view.h"
#include "features/editor/code_editor.h"
#include "features/editor/highlight_controller.h"
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_output_view.h"
#include "features/terminal/terminal_panel.h"
#include "features/terminal/terminal_session.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QStandardPaths>
#include <QToolButton>

namespace {

const QString compileWrongFile = QStringLiteral("कम्पाइल गर्नका लागि .tvk फाइल चयन गर्नुहोस्");
const QString runWrongFile = QStringLiteral("चलाउनका लागि .tvk फाइल चयन गर्नुहोस्");
const QString compileBusy = QStringLiteral("अर्को कम्पाइल चलिरहेको छ");
const QString runBusy = QStringLiteral("अर्को प्रोग्राम चलिरहेको छ");
// The same words serve as the run button's tool tip while something runs and as the label of the
// menu action, so one constant finds both.
const QString stopLabel = QStringLiteral("रोक्नुहोस्");
const QString runLabel = QStringLiteral("चलाउनुहोस्");

// A killed process whose parent is gone may stay a zombie until someone reaps
// it; it runs no more, which is what counts here.
bool isRunning(qint64 pid)
{
    // Asks the system first; the /proc lookup below only refines a yes.
    if (!processIsAlive(pid))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Where there is no /proc, the first answer stands. A process that ends between the two checks
    // also lands here and counts as running, which a polling caller corrects on its next try.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name in parentheses. The name may itself contain ')',
    // hence the search from the end. In "42 (sh) Z 1" the last ')' is at 6, and 6 + 2 gives the Z.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

} // namespace

// Qt Test calls init and cleanup around every data row as well as every plain test, so each row
// gets a new screen, project folder and call log.
class TstEditorScreenRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_originalPath = qgetenv("PATH");
    }

    void init()
    {
        // Starts from the saved PATH because some tests replace it with an empty directory or the
        // real compiler's; without this the change would carry over to the next test.
        qputenv("PATH", m_originalPath);
        fake_compiler::putFirstOnPath();
        f = std::make_unique<EditorScreenFixture>();
        QVERIFY(f->setUp({{QStringLiteral("main.tvk"), "stdout: saved text\n"},
                          {QStringLiteral("MAIN.TVK"), "stdout: upper case\n"},
                          {QStringLiteral("main.tvk.txt"), "stdout: not source\n"},
                          {QStringLiteral("slow.tvk"), "stdout: slow done\n"}}));
        // These paths lie in the project folder, which exists only after setUp, so they can't be
        // set any earlier.
        m_log = f->path(QStringLiteral("calls.log"));
        fake_compiler::setLog(m_log);
        m_release = f->path(QStringLiteral("release"));
        // Written a second time because the script has to name the release file by its full path,
        // unknown when setUp created the files.
        QVERIFY(fake_compiler::writeFile(f->path(QStringLiteral("slow.tvk")),
                                         ("wait-for: " + m_release + "\nstdout: slow done\n").toUtf8()));
    }

    void cleanup()
    {
        // Lets a waiting fake compiler end before the folder goes away.
        fake_compiler::writeFile(m_release, "go");
        f.reset();
        // The log's folder is gone after the reset, so the variable must not go on pointing there.
        qunsetenv("FAKE_TARVIK_LOG");
    }

    void cleanupTestCase() { qputenv("PATH", m_originalPath); }

    void activeFileIsChecked_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        QTest::addColumn<QString>("verb");

        // Upper case .TVK is accepted and main.tvk.txt refused: the case of the ending doesn't
        // matter, but it has to be the last one. F7 reaches the compiler as "build" and F5 as
        // "run".
        QTest::newRow("F7 with MAIN.TVK") << "MAIN.TVK" << int(Qt::Key_F7) << QString() << "build";
        QTest::newRow("F5 with MAIN.TVK") << "MAIN.TVK" << int(Qt::Key_F5) << QString() << "run";
        QTest::newRow("F7 with main.tvk.txt") << "main.tvk.txt" << int(Qt::Key_F7) << compileWrongFile << "";
        QTest::newRow("F5 with main.tvk.txt") << "main.tvk.txt" << int(Qt::Key_F5) << runWrongFile << "";
    }

    void activeFileIsChecked()
    {
        QFETCH(QString, file);
        QFETCH(int, key);
        QFETCH(QString, refusal);
        QFETCH(QString, verb);
        f->openTab(file);
        QTest::keyClick(workspace(), Qt::Key(key));
        if (!refusal.isEmpty()) {
            // The refusal is decided while the key is being handled, so the toast can be read
            // without waiting. The empty call log shows that no process was started.
            QCOMPARE(f->toastMessage(), refusal);
            QVERIFY(!f->screen->m_isCompiling && !f->screen->m_isRunning);
            QVERIFY(fake_compiler::calls(m_log).isEmpty());
            return;
        }
        // Also true if nothing had started at all, so the proof lies in the next line, which
        // expects exactly one call with the right verb and the full path.
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isCompiling && !f->screen->m_isRunning; }, 10000));
        QCOMPARE(fake_compiler::calls(m_log), (QList<QStringList>{{verb, f->path(file)}}));
    }

    void withoutActiveTabNothingHappens()
    {
        QTest::keyClick(workspace(), Qt::Key_F7);
        QTest::keyClick(workspace(), Qt::Key_F5);
        // With no file open the keys do nothing visible: there is no refusal message and the
        // terminal tab stays selected.
        QVERIFY(!f->screen->m_isCompiling && !f->screen->m_isRunning);
        QCOMPARE(f->toastMessage(), QString());
        QCOMPARE(f->screen->bottomTab(), BottomPanelTab::terminal);
    }

    void f7CompilesTheSavedText()
    {
        f->openTab(QStringLiteral("main.tvk"));
        // The tab's text may arrive after openTab returns. Editing before that would race with the
        // loading.
        QVERIFY(QTest::qWaitFor([&] { return f->controller().text() == QLatin1String("stdout: saved text\n"); }));
        f->controller().setText(QStringLiteral("stdout: edited text\n"));
        QTest::keyClick(workspace(), Qt::Key_F7);
        // The flag is set before the key press returns, so the wait below can't pass on a compile
        // that has yet to begin.
        QVERIFY(f->screen->m_isCompiling);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isCompiling; }, 10000));

        // F7 reads the file on disk and leaves the edit unsaved, so the log holds the old text and
        // the file stays dirty. F5 behaves differently and saves first.
        QCOMPARE(f->screen->m_compileLog->outputText(), QStringLiteral("saved text"));
        QCOMPARE(f->screen->m_compileLog->errorText(), QString());
        QVERIFY(f->project.isDirty(f->path(QStringLiteral("main.tvk"))));
        QCOMPARE(f->screen->bottomTab(), BottomPanelTab::output);
        BottomPanel *panel = f->screen->m_bottomPanel;
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->activeTab(), BottomPanelTab::output);
        settle(panel->outputConsole());
        QCOMPARE(panel->outputConsole()->textView()->toPlainText(), QStringLiteral("saved text"));
    }

    void f5SavesFirstAndRunsTheSavedText()
    {
        f->openTab(QStringLiteral("main.tvk"));
        QVERIFY(QTest::qWaitFor([&] { return !f->controller().text().isEmpty(); }));
        f->controller().setText(QStringLiteral("stdout: edited text\nstderr: line 2: trouble\n"));
        QTest::keyClick(workspace(), Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));

        QVERIFY(!f->project.isDirty(f->path(QStringLiteral("main.tvk"))));
        QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("edited text"));
        // The two streams are kept apart in the log, although the console shows them in one
        // document with the error text last.
        QCOMPARE(f->screen->m_runLog->errorText(), QStringLiteral("line 2: trouble"));
        QCOMPARE(f->screen->bottomTab(), BottomPanelTab::debugConsole);
        settle(f->screen->m_bottomPanel->debugConsole());
        QCOMPARE(f->screen->m_bottomPanel->debugConsole()->textView()->document()->lastBlock().text(),
                 QStringLiteral("line 2: trouble"));
    }

    void playButtonRuns()
    {
        f->openTab(QStringLiteral("main.tvk"));
        QTest::mouseClick(f->screen->findChild<QToolButton *>(QStringLiteral("runButton")), Qt::LeftButton);
        // Asks for output as well as for the end of the run, so the state before the start doesn't
        // satisfy the wait.
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning && !f->screen->m_runLog->outputText().isEmpty(); }, 10000));
        QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("saved text"));
    }

    // A learner's double click on the play button runs the program once: the
    // second click, on the same button, must not stop it again; one on the
    // panel's toggles must not show the panel again.
    void doubleClickActsOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("play") << QStringLiteral("runButton");
        QTest::newRow("tool bar terminal") << QStringLiteral("terminalButton");
        QTest::newRow("status bar terminal") << QStringLiteral("statusTerminalToggle");
    }

    void doubleClickActsOnce()
    {
        QFETCH(QString, button);
        // This script blocks until the release file is written, so the run is still going when the
        // second click comes and a wrong stop would be noticed.
        f->openTab(QStringLiteral("slow.tvk"));
        // As the window system sends a double click: the second press comes
        // as a double-click event.
        auto *target = f->screen->findChild<QToolButton *>(button);
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton);
        if (button == QLatin1String("runButton")) {
            QVERIFY(f->screen->m_isRunning);
            QVERIFY(fake_compiler::writeFile(m_release, "go"));
            QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));
            QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("slow done"));
        } else {
            // The panel is visible at the start. One toggle hides it, whereas two would bring it
            // back.
            QVERIFY(!f->screen->showBottomPanel());
        }
    }

    void secondRunRefusedWhileCompileProceeds()
    {
        f->openTab(QStringLiteral("slow.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F5);
        QVERIFY(f->screen->m_isRunning);
        // isVisibleTo asks about the indicator within its console and leaves out whether the
        // widgets around the console are shown.
        QVERIFY(f->screen->m_bottomPanel->debugConsole()->busyIndicator()->isVisibleTo(f->screen->m_bottomPanel->debugConsole()));
        QTest::keyClick(workspace(), Qt::Key_F5);
        QCOMPARE(f->toastMessage(), runBusy);
        QTest::keyClick(workspace(), Qt::Key_F7);
        // Running and compiling have separate flags, so a blocked run refuses a second run but not
        // a compile, and each refusal has its own message.
        QVERIFY(f->screen->m_isCompiling);
        QTest::keyClick(workspace(), Qt::Key_F7);
        QCOMPARE(f->toastMessage(), compileBusy);
        // Two logged calls mean that both processes have started and are waiting, so the release
        // below finds them side by side.
        QVERIFY(QTest::qWaitFor([&] { return fake_compiler::calls(m_log).size() == 2; }, 10000));

        QVERIFY(fake_compiler::writeFile(m_release, "go"));
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning && !f->screen->m_isCompiling; }, 10000));
        const QString slow = f->path(QStringLiteral("slow.tvk"));
        // The two processes run at once: either may have logged its call first.
        QList<QStringList> calls = fake_compiler::calls(m_log);
        // Sorting puts "build" before "run" whichever process was quicker, and comparing the full
        // list also shows that the two refused keys started nothing.
        std::sort(calls.begin(), calls.end());
        QCOMPARE(calls, (QList<QStringList>{{"build", slow}, {"run", slow}}));
        QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("slow done"));
        QCOMPARE(f->screen->m_compileLog->outputText(), QStringLiteral("slow done"));
    }

    // A job that printed nothing says what happened instead of showing its
    // placeholder again.
    void quietJobSaysWhatHappened_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("said");

        QTest::newRow("clean compile") << int(Qt::Key_F7) << "quiet.tvk मा कुनै त्रुटि भेटिएन।";
        QTest::newRow("silent run") << int(Qt::Key_F5) << "quiet.tvk चल्यो, तर यसले केही पनि लेखेन।";
    }

    void quietJobSaysWhatHappened()
    {
        QFETCH(int, key);
        QFETCH(QString, said);
        // The line is no instruction to the fake compiler, so the process ends without printing
        // anything on either stream.
        QVERIFY(fake_compiler::writeFile(f->path(QStringLiteral("quiet.tvk")), "लेख(१)\n"));
        f->openTab(QStringLiteral("quiet.tvk"));
        QTest::keyClick(workspace(), Qt::Key(key));
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isCompiling && !f->screen->m_isRunning; }, 10000));
        const bool run = key == Qt::Key_F5;
        const ConsoleLog *log = run ? f->screen->m_runLog : f->screen->m_compileLog;
        // The sentence is stored in the log as ordinary output, with no error text, and the view
        // then gets it from there like any printed line.
        QCOMPARE(log->outputText(), said);
        QCOMPARE(log->errorText(), QString());
        ConsoleView *console = run ? f->screen->m_bottomPanel->debugConsole() : f->screen->m_bottomPanel->outputConsole();
        settle(console);
        QVERIFY(console->textView()->toPlainText().contains(said));
    }

    void missingCompilerIsReported()
    {
        QTemporaryDir empty;
        // Replaces the PATH from init, so neither the fake compiler nor an installed one can be
        // found. The directory has to live until the compile has ended.
        qputenv("PATH", QFile::encodeName(empty.path()));
        f->openTab(QStringLiteral("main.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F7);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isCompiling; }, 10000));
        QCOMPARE(f->screen->m_compileLog->outputText(), QString());
        // A compiler that can't be started is reported as error text in the same log, so it takes
        // the usual way into the output console instead of a toast.
        QVERIFY(f->screen->m_compileLog->errorText().startsWith(CompilerService::failurePrefix));
        ConsoleView *console = f->screen->m_bottomPanel->outputConsole();
        QVERIFY(console->isVisible());
        settle(console);
        QVERIFY(console->textView()->toPlainText().contains(CompilerService::failurePrefix));
    }

    void finishedRunOpensTheDebugConsole()
    {
        f->openTab(QStringLiteral("main.tvk"));
        QTest::mouseClick(f->screen->m_bottomPanel->tabButton(BottomPanelTab::output), Qt::LeftButton);
        // Key_QuoteLeft is the backquote. The panel is now hidden with the output tab selected, so
        // the run has to both show it and change the tab.
        QTest::keyClick(workspace(), Qt::Key_QuoteLeft, Qt::ControlModifier);
        QVERIFY(!f->screen->m_bottomPanel->isVisible());
        QTest::keyClick(workspace(), Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));
        QVERIFY(f->screen->m_bottomPanel->isVisible());
        QCOMPARE(f->screen->m_bottomPanel->activeTab(), BottomPanelTab::debugConsole);
        QVERIFY(f->screen->m_bottomPanel->debugConsole()->isVisible());
    }

    void closeAndCtrlBackquoteKeepTheSelectedTab()
    {
        BottomPanel *panel = f->screen->m_bottomPanel;
        QTest::mouseClick(panel->tabButton(BottomPanelTab::debugConsole), Qt::LeftButton);
        QCOMPARE(panel->activeTab(), BottomPanelTab::debugConsole);
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        // Checks the screen's own state next to the widget: if the two disagreed, the next
        // Ctrl+backquote would toggle the wrong way.
        QVERIFY(!f->screen->showBottomPanel());
        QTest::keyClick(workspace(), Qt::Key_QuoteLeft, Qt::ControlModifier);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->activeTab(), BottomPanelTab::debugConsole);
        QCOMPARE(f->screen->bottomTab(), BottomPanelTab::debugConsole);
    }

    void terminalStartsInTheProjectFolder()
    {
        QVERIFY(f->screen->m_bottomPanel->terminalPanel());
        QCOMPARE(f->screen->terminalManager().sessions().size(), 1);
        // Compares with the canonical path because a temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(f->screen->terminalManager().active()->homeDir(), TerminalPanel::canonicalDir(f->root()).value());
    }

    void stopEndsAnEndlessRunAndWhatItStarted_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Shift+F5") << "keys";
        QTest::newRow("stop button") << "button";
        QTest::newRow("menu") << "menu";
    }

    void stopEndsAnEndlessRunAndWhatItStarted()
    {
        QFETCH(QString, how);
        const QString source = f->path(QStringLiteral("loop.tvk"));
        // The script prints on both streams before it loops, so the test can see that a stop keeps
        // what was already written.
        QVERIFY(fake_compiler::writeFile(source, "stdout: partial output\nstderr: partial error\nloop\n"));
        f->openTab(QStringLiteral("loop.tvk"));
        QToolButton *button = f->screen->findChild<QToolButton *>(QStringLiteral("runButton"));
        QCOMPARE(button->toolTip(), runLabel);
        QTest::keyClick(workspace(), Qt::Key_F5);
        QCOMPARE(button->toolTip(), stopLabel);
        // The fake compiler writes this file once it loops, with its own process id and that of a
        // child it started, separated by a space.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(source + ".looping"); }, 10000));
        QFile looping(source + ".looping");
        QVERIFY(looping.open(QIODevice::ReadOnly));
        const QList<QByteArray> pids = looping.readAll().split(' ');
        QCOMPARE(pids.size(), 2);
        const qint64 pid = pids.at(0).toLongLong();
        const qint64 child = pids.at(1).toLongLong();
        // Both must be alive now, otherwise finding them gone after the stop would prove nothing.
        QVERIFY(pid > 0 && child > 0 && isRunning(pid) && isRunning(child));

        if (how == QLatin1String("keys"))
            QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);
        else if (how == QLatin1String("button"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            menuAction(stopLabel)->trigger();

        // A stop takes effect in the screen before the key or click returns, so there is no wait
        // here. The processes may take longer to die and are polled further down.
        QVERIFY(!f->screen->m_isRunning);
        QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("partial output"));
        // The notice about the stop is added to the error text after what the program wrote there
        // itself, which also makes it the last line of the console.
        QCOMPARE(f->screen->m_runLog->errorText(), QStringLiteral("partial error\n") + CompilerService::stoppedLine);
        settle(f->screen->m_bottomPanel->debugConsole());
        QCOMPARE(f->screen->m_bottomPanel->debugConsole()->textView()->document()->lastBlock().text(),
                 QStringLiteral("प्रोग्राम रोकियो"));
        QCOMPARE(button->toolTip(), runLabel);
        QVERIFY(QTest::qWaitFor([&] { return !isRunning(pid) && !isRunning(child); }, 10000));

        // A stop must leave the screen ready for another run, and the new run's output replaces
        // the old log instead of being added to it.
        f->openTab(QStringLiteral("main.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F5);
        QVERIFY(f->screen->m_isRunning);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));
        QCOMPARE(f->screen->m_runLog->outputText(), QStringLiteral("saved text"));
    }

    void f5RunsInTheFilesFolder()
    {
        QVERIFY(QDir(f->root()).mkpath(QStringLiteral("sub folder")));
        // The script prints its working directory. The folder has a space in its name, so a path
        // split at spaces would fail here too.
        QVERIFY(fake_compiler::writeFile(f->path(QStringLiteral("sub folder/where.tvk")), "pwd\n"));
        f->openTab(QStringLiteral("sub folder/where.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));
        // Both sides are made canonical, since the process may report the resolved path of a
        // temporary folder that is reached through a link.
        QCOMPARE(QFileInfo(f->screen->m_runLog->outputText()).canonicalFilePath(),
                 QFileInfo(f->path(QStringLiteral("sub folder"))).canonicalFilePath());
    }

    // What a program prints shows in the debug console while it still runs.
    void outputShowsWhileTheProgramRuns()
    {
        const QString source = f->path(QStringLiteral("pieces.tvk"));
        QVERIFY(fake_compiler::writeFile(source, ("stdout: first piece\nwait-for: " + m_release
                                                  + "\nstdout: second piece\n").toUtf8()));
        f->openTab(QStringLiteral("pieces.tvk"));
        // Selects another tab, so that the debug console showing up right after F5 is the work of
        // the start and not of the finished run.
        QTest::mouseClick(f->screen->m_bottomPanel->tabButton(BottomPanelTab::output), Qt::LeftButton);
        QTest::keyClick(workspace(), Qt::Key_F5);
        BottomPanel *panel = f->screen->m_bottomPanel;
        QCOMPARE(panel->activeTab(), BottomPanelTab::debugConsole);
        QPlainTextEdit *text = panel->debugConsole()->textView();
        // The process is held at its wait-for line, so this text can only have come through while
        // it was running. The exact comparison also rules out the second piece.
        QVERIFY(QTest::qWaitFor([&] { return text->toPlainText() == QLatin1String("first piece"); }, 10000));
        QVERIFY(f->screen->m_isRunning);
        QVERIFY(text->isVisible());
        QVERIFY(panel->debugConsole()->busyIndicator()->isVisible());

        QVERIFY(fake_compiler::writeFile(m_release, "go"));
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isRunning; }, 10000));
        settle(panel->debugConsole());
        QCOMPARE(text->toPlainText(), QStringLiteral("first piece\nsecond piece"));
    }

    // A program printing forever keeps only the newest lines; stopping it
    // keeps them, with the stopped line in sight at the end.
    void stopDuringAFlood()
    {
        const QString source = f->path(QStringLiteral("flood.tvk"));
        QVERIFY(fake_compiler::writeFile(source, "stdout: start\nflood: नमस्ते x\n"));
        f->openTab(QStringLiteral("flood.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F5);
        // A reference to the log's own scrollback, so the wait below sees the count grow.
        const Scrollback &lines = f->screen->m_runLog->output().lines();
        // Lines are dropped only after the limit has been passed, which takes many lines; hence
        // the longer timeout.
        QVERIFY(QTest::qWaitFor([&] { return lines.dropped() > 0; }, 60000));
        QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);

        QVERIFY(!f->screen->m_isRunning);
        // The limit holds exactly: for each line added beyond it an old one goes. The stop notice
        // is kept in the error text and doesn't count here.
        QCOMPARE(lines.count(), ConsoleLog::defaultLimits.lines);
        // The last line may have been cut off by the stop.
        QCOMPARE(lines.text(lines.count() - 2), QStringLiteral("नमस्ते x"));
        QCOMPARE(f->screen->m_runLog->errorText(), CompilerService::stoppedLine);
        ConsoleView *console = f->screen->m_bottomPanel->debugConsole();
        settle(console);
        const QTextDocument *document = console->textView()->document();
        QCOMPARE(document->firstBlock().text(), Scrollback::droppedNotice(lines.dropped()));
        // One block for the notice about dropped lines, one for each line kept, and two more at
        // the end, the last of which is the stopped line.
        QCOMPARE(document->blockCount(), 1 + ConsoleLog::defaultLimits.lines + 2);
        QCOMPARE(document->lastBlock().text(), CompilerService::stoppedLine);
        QScrollBar *scrollBar = console->textView()->verticalScrollBar();
        // The view has followed the output down, so the stopped line is in sight without
        // scrolling.
        QCOMPARE(scrollBar->value(), scrollBar->maximum());
    }

    void shiftF5StopsTheProgramOfTheActiveTerminal()
    {
        const QString source = f->path(QStringLiteral("loop.tvk"));
        QVERIFY(fake_compiler::writeFile(source, "stdout: running\nloop\n"));
        f->openTab(QStringLiteral("loop.tvk"));
        QToolButton *button = f->screen->findChild<QToolButton *>(QStringLiteral("runButton"));
        QTest::keyClick(workspace(), Qt::Key_F5, Qt::ControlModifier);
        // The session made by Ctrl+F5 is active as soon as the key press returns; the pointer is
        // kept because the checks below are about this session.
        TerminalSession *session = f->screen->terminalManager().active();
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(source + ".looping"); }, 10000));
        // The button offers a stop for a program in the active terminal too, although such a
        // program runs outside the debug console.
        QCOMPARE(button->toolTip(), stopLabel);
        QVERIFY(session->program());

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !session->program(); }, 10000));
        // The terminal gets the same stop notice as the console, here as a line of its own in the
        // dim colour.
        QCOMPARE(session->lines().last(), (TerminalLine{CompilerService::stoppedLine, colors::dimText}));
        QCOMPARE(button->toolTip(), runLabel);
        QVERIFY(!f->screen->m_isRunning);
    }

    // The real compiler names the file by the path it was given, here with
    // spaces in it, as in the sample project's folder.
    void errorsOfTheRealCompilerInAFolderWithSpacesAreLinks()
    {
        // Built from the saved PATH, which leaves out the fake compiler that init put in front.
        qputenv("PATH", QFile::encodeName(QStringLiteral(TARVIK_BIN_DIR)) + QDir::listSeparator().toLatin1()
                            + m_originalPath);
        QVERIFY(QDir(f->root()).mkpath(QStringLiteral("नमुना प्रोजेक्ट")));
        const QString file = f->path(QStringLiteral("नमुना प्रोजेक्ट/गलत.tvk"));
        // The first line is correct and the error is in the second, so the message has to begin
        // with the file's path and ":2:".
        QVERIFY(fake_compiler::writeFile(file, QStringLiteral("लेख \"ठीक\"\nx = = 3\n").toUtf8()));
        f->openTab(QStringLiteral("नमुना प्रोजेक्ट/गलत.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F7);
        QVERIFY(QTest::qWaitFor([&] { return !f->screen->m_isCompiling; }, 20000));
        QVERIFY2(f->screen->m_compileLog->errorText().startsWith(file + QStringLiteral(":2:")),
                 qPrintable(f->screen->m_compileLog->errorText()));
        ConsoleView *console = f->screen->m_bottomPanel->outputConsole();
        settle(console);
        QPlainTextEdit *text = console->textView();
        const QTextBlock block = text->document()->lastBlock();
        QTextCursor cursor(block);
        // Three characters into the line is inside the path, which starts the message, and so on
        // the link.
        cursor.setPosition(block.position() + 3);
        // Another file has to be active before the click, or the check that the link opened the
        // faulty file would pass without it.
        f->openTab(QStringLiteral("main.tvk"));
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(cursor).center());
        QVERIFY(QTest::qWaitFor([&] { return f->project.activePath() == file; }));
        QVERIFY(QTest::qWaitFor([&] { return f->screen->caretLine() == 2; }));
    }

    void stopEndsACompile()
    {
        const QString source = f->path(QStringLiteral("loop.tvk"));
        QVERIFY(fake_compiler::writeFile(source, "stdout: building\nloop\n"));
        f->openTab(QStringLiteral("loop.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F7);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(source + ".looping"); }, 10000));
        // The shortcut that stops a run stops a compile as well when that is what is going on, and
        // the notice goes to the compile log.
        QTest::keyClick(workspace(), Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(!f->screen->m_isCompiling);
        QCOMPARE(f->screen->m_compileLog->outputText(), QStringLiteral("building"));
        QCOMPARE(f->screen->m_compileLog->errorText(), CompilerService::stoppedLine);
    }

    void clickOnAPlaceInOutputOpensIt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("line");        // {root} stands for the project folder
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("caretColumn");

        // Each row gives the console, the printed line, the part that acts as link, and the caret
        // expected after the click, counted from 1. Without a column the caret goes to column 1.
        // Column 99 is cut to the line's end: पहिलो लाइन has 10 units, so the caret stops at 11.
        QTest::newRow("debug console, relative, error text")
            << "debug" << "पाठ.tvk:2:4: नाम फेला परेन" << "पाठ.tvk:2:4" << 2 << 4;
        QTest::newRow("output tab, absolute, no column")
            << "output" << "see {root}/पाठ.tvk:3 here" << "{root}/पाठ.tvk:3" << 3 << 1;
        QTest::newRow("terminal, relative, column past the line end")
            << "terminal" << "त्रुटि: पाठ.tvk:1:99" << "पाठ.tvk:1:99" << 1 << 11;
    }

    void clickOnAPlaceInOutputOpensIt()
    {
        QFETCH(QString, where);
        QFETCH(QString, line);
        QFETCH(QString, link);
        QFETCH(int, caretLine);
        QFETCH(int, caretColumn);
        const QString file = f->path(QStringLiteral("पाठ.tvk"));
        QVERIFY(fake_compiler::writeFile(file, QStringLiteral("पहिलो लाइन\nदोस्रो लाइन यहाँ\nthird\n").toUtf8()));
        const QString root = QDir::fromNativeSeparators(f->root());
        line.replace(QStringLiteral("{root}"), root);
        link.replace(QStringLiteral("{root}"), root);
        // The click has to change the active file, so the test starts from a different one.
        f->openTab(QStringLiteral("main.tvk"));
        BottomPanel *panel = f->screen->m_bottomPanel;

        QWidget *target = nullptr;
        QPoint point;
        if (where == QLatin1String("terminal")) {
            TerminalSession *session = f->screen->terminalManager().active();
            session->addLine(line, 0xFFFFFFFF);
            TerminalOutputView *view = panel->terminalPanel()->outputView();
            // The view takes over new lines with a delay. A click before it has caught up would be
            // aimed at a row that isn't there yet.
            QVERIFY(QTest::qWaitFor([&] { return view->shownLineCount() == session->lineCount(); }));
            const QFontMetrics metrics(view->font());
            // Rows count from 0, so the third line is row 2 and its middle lies at 8 + 2.5 row
            // heights, less the scroll offset. Across, the point is 3 px past the width of the
            // text before the link; in the terminal row that text is the 8 units of "त्रुटि: ".
            const qsizetype row = session->lineCount() - 1;
            target = view->viewport();
            // The view's margin is 8 px at zoom 1.
            point = QPoint(8 + metrics.horizontalAdvance(line.left(line.indexOf(link))) + 3,
                           8 + int(row) * view->rowHeight() + view->rowHeight() / 2
                               - view->verticalScrollBar()->value());
        } else {
            const bool debug = where == QLatin1String("debug");
            QTest::mouseClick(panel->tabButton(debug ? BottomPanelTab::debugConsole : BottomPanelTab::output),
                              Qt::LeftButton);
            // For the debug console the place goes into the error text, with other output before
            // it, so it still ends up in the last block, where the click is aimed.
            if (debug)
                f->screen->m_runLog->setText(QStringLiteral("output first"), line);
            else
                f->screen->m_compileLog->setText(line, QString());
            settle(debug ? panel->debugConsole() : panel->outputConsole());
            QPlainTextEdit *text = (debug ? panel->debugConsole() : panel->outputConsole())->textView();
            const QTextBlock block = text->document()->lastBlock();
            QTextCursor cursor(block);
            // One character past the link's start, so the click falls inside it. For "see {root}…"
            // the link begins at 4 and the cursor goes to 5.
            cursor.setPosition(block.position() + int(line.indexOf(link)) + 1);
            target = text->viewport();
            point = text->cursorRect(cursor).center();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, point);

        QVERIFY(QTest::qWaitFor([&] { return f->project.activePath() == file; }));
        QVERIFY(QTest::qWaitFor([&] { return f->screen->caretLine() == caretLine; }));
        QCOMPARE(f->screen->caretColumn(), caretColumn);
        // After the jump the keyboard belongs to the editor, so the user can type at the place
        // right away.
        QVERIFY(f->screen->codeEditor()->hasFocus());
    }

    void ctrlF5WithoutCompilerNamesIt()
    {
        QTemporaryDir empty;
        qputenv("PATH", QFile::encodeName(empty.path()));
        f->openTab(QStringLiteral("main.tvk"));
        QTest::keyClick(workspace(), Qt::Key_F5, Qt::ControlModifier);
        TerminalSession *session = f->screen->terminalManager().active();
        const QString missing = QStringLiteral("त्रुटि: तार्विक कम्पाइलर \"%1\" भेटिएन।").arg(platform::compilerProgram());
        // The terminal is polled because its lines come in later. Comparing only the beginning
        // leaves room for further words after the program's name.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList lines = texts(*session);
                return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(missing); });
            },
            10000));
    }

    void ctrlF5RunsTheProgramInANewTerminalWithTypedInput()
    {
        const QString source = f->path(QStringLiteral("input.tvk"));
        QVERIFY(fake_compiler::writeFile(source, "stdout: ready\n"));
        f->openTab(QStringLiteral("input.tvk"));
        QVERIFY(QTest::qWaitFor([&] { return !f->controller().text().isEmpty(); }));
        // The edited script echoes two typed lines and then reads until its input ends. It is not
        // saved by the test, so seeing it run shows that Ctrl+F5 saves first.
        f->controller().setText(QStringLiteral("echo-lines: 2\nread-to-eof\n"));
        TerminalManager &terminals = f->screen->terminalManager();
        TerminalSession *shell = terminals.active();
        // With the output tab in front, the terminal tab found below must have been selected by
        // Ctrl+F5.
        QTest::mouseClick(f->screen->m_bottomPanel->tabButton(BottomPanelTab::output), Qt::LeftButton);

        QTest::keyClick(workspace(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(!f->project.isDirty(source));
        QCOMPARE(terminals.sessions().size(), 2);
        TerminalSession *session = terminals.active();
        QVERIFY(session != shell);
        QCOMPARE(session->title(), QStringLiteral("input.tvk"));
        QCOMPARE(f->screen->m_bottomPanel->activeTab(), BottomPanelTab::terminal);
        QVERIFY(session->inputProcess());

        QLineEdit *field = f->screen->m_bottomPanel->terminalPanel()->inputField();
        for (const QString &typed : {QStringLiteral("पहिलो लाइन"), QStringLiteral("second")}) {
            EditorScreenFixture::typeText(field, typed);
            QTest::keyClick(field, Qt::Key_Return);
        }
        // The second answer comes after the first, so once it is there the first can be looked up
        // without another wait.
        QVERIFY(QTest::qWaitFor([&] { return texts(*session).contains(QStringLiteral("got: second")); }, 10000));
        QStringList lines = texts(*session);
        QVERIFY2(lines.indexOf(QStringLiteral("got: पहिलो लाइन")) >= 0, qPrintable(lines.join(u'|')));
        QVERIFY(lines.contains(QStringLiteral("पहिलो लाइन")));   // the echo of the typed line
        QVERIFY(session->inputProcess());

        // Ctrl+D in the input field closes the program's input. The script was waiting for just
        // that and now ends with code 3.
        QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
        const QString exitLine = QStringLiteral("प्रोग्राम समाप्त भयो (निकास कोड 3)");
        QVERIFY(QTest::qWaitFor([&] { return texts(*session).contains(exitLine); }, 10000));
        lines = texts(*session);
        // What the program printed last has to appear before the line about its exit, even though
        // output and exit reach the session separately.
        QVERIFY(lines.indexOf(QStringLiteral("stdin: eof")) < lines.indexOf(exitLine));
        QCOMPARE(fake_compiler::calls(m_log), (QList<QStringList>{{"run", source}}));

        // Afterwards the session is an ordinary terminal in the file's folder.
        QVERIFY(!session->inputProcess());
        QCOMPARE(session->currentDir(), QDir::toNativeSeparators(QFileInfo(source).absolutePath()));
        EditorScreenFixture::typeText(field, QStringLiteral("echo shell again"));
        QTest::keyClick(field, Qt::Key_Return);
        // The list is searched for a whole line, so the echoed command "echo shell again" doesn't
        // match; the shell's answer does.
        QVERIFY(QTest::qWaitFor([&] { return texts(*session).contains(QStringLiteral("shell again")); }, 10000));

        // The other session never had a program's input.
        QCOMPARE(shell->title(), TerminalSession::defaultTitle);
        QVERIFY(!shell->inputProcess());
    }

    void editorAndPanelShareTheHeightThreeToOne()
    {
        BottomPanel *panel = f->screen->m_bottomPanel;
        QWidget *column = panel->parentWidget();
        // The 1 px taken off is the divider between the two. A column of 801 px with a panel of
        // 200 leaves 600, three times the panel; the tolerance of 4 px covers rounding.
        const int upper = column->height() - panel->height() - 1;
        QVERIFY2(qAbs(upper - 3 * panel->height()) <= 4,
                 qPrintable(QStringLiteral("%1 vs %2").arg(upper).arg(panel->height())));
    }

private:
    // Waits until the view has copied its log. A finished process means the log is complete, not
    // that the view is, so reading the text earlier could show just a part.
    static void settle(ConsoleView *console)
    {
        QVERIFY(QTest::qWaitFor([&] { return !console->isFilling(); }, 20000));
    }

    static QStringList texts(const TerminalSession &session)
    {
        QStringList result;
        for (const TerminalLine &line : session.lines())
            result.append(line.text);
        return result;
    }

    // Finds an action by its visible label. The text may carry a shortcut after a tab character,
    // which is cut off before comparing. Returns null if no action has that label.
    QAction *menuAction(const QString &label) const
    {
        const QList<QAction *> actions = f->screen->findChildren<QAction *>();
        for (QAction *action : actions) {
            if (action->text().section(u'\t', 0, 0) == label)
                return action;
        }
        return nullptr;
    }

    // The widget that gets the shortcut keys, found by object name.
    QWidget *workspace() const { return f->screen->findChild<QWidget *>(QStringLiteral("workspace")); }

    std::unique_ptr<EditorScreenFixture> f;
    QByteArray m_originalPath;
    // The fake compiler's call log, read back as one list of verb and path for each call.
    QString m_log;
    // Writing this file lets a script waiting at "wait-for:" go on. cleanup writes it in any case,
    // even if a test failed before doing so.
    QString m_release;
};

QTEST_MAIN(TstEditorScreenRun)
#include "tst_editor_screen_run.moc"
