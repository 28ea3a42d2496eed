/*
 * Drives a shown TerminalPanel with simulated keys and mouse clicks and checks what arrives in the
 * session, the manager and the output view. A typed line is either handled by the panel itself, as
 * cd, cls and clear are, or run by a real shell whose output comes back as coloured lines. That
 * output arrives through the event loop, so the tests wait for a condition instead of checking at
 * once. Line counts include the echo of the typed command. The commands need a POSIX shell with
 * tools such as seq, printf and sleep.
 */
#include "features/terminal/terminal_panel.h"

#include "core/colors.h"
#include "core/paths.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/terminal/terminal_input_row.h"
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_output_view.h"
#include "features/terminal/terminal_session.h"

#include "process_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The start of the error line for a failed cd, trailing space included; the folder follows exactly
// as it was typed.
const QString missingFolderMessage = QStringLiteral("त्रुटि: निर्देशिका फेला परेन: ");

// Drops the colours and keeps the order, for tests that compare the text alone.
QStringList texts(const QList<TerminalLine> &lines)
{
    QStringList result;
    for (const TerminalLine &line : lines)
        result.append(line.text);
    return result;
}

} // namespace

class TstTerminalPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no folder,
    // session or history carries over. The order matters: the theme is built on the zoom
    // controller, and the panel on the manager and the theme.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The temporary path may lead through a symbolic link. The tests compare m_root with the
        // session's folder as plain strings, so it has to be in the panel's canonical form from
        // the start.
        m_root = TerminalPanel::canonicalDir(m_dir->path()).value();
        m_zoom = std::make_unique<ZoomController>();
        m_theme = std::make_unique<Theme>(*m_zoom);
        m_manager = std::make_unique<TerminalManager>();
        // The panel asks this function for the start folder; it reads m_root when called, not when
        // the panel is built.
        m_panel = std::make_unique<TerminalPanel>(*m_manager, *m_theme, [this] { return std::optional(m_root); });
        m_panel->resize(800, 300);
        m_panel->show();
        // Mouse positions and scroll ranges depend on a window that is really laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    // Takes everything down in the reverse order of init(), so nothing goes while an object built
    // on it still exists. The folder is deleted last, after the sessions whose commands ran in it.
    void cleanup()
    {
        m_panel.reset();
        m_manager.reset();
        m_theme.reset();
        m_zoom.reset();
        m_dir.reset();
    }

    void firstSessionStartsInTheProjectFolder()
    {
        // init() creates no session, so this one comes from the panel itself.
        QCOMPARE(m_manager->sessions().size(), 1);
        QCOMPARE(session()->homeDir(), m_root);
        QCOMPARE(session()->currentDir(), m_root);
    }

    void blankInputIsIgnored()
    {
        type(QStringLiteral("   "));
        QCOMPARE(session()->lineCount(), 0);
        QVERIFY(session()->history().isEmpty());
        // Ignored input is not even taken out of the field, whereas an accepted command empties
        // it.
        QCOMPARE(field()->text(), QStringLiteral("   "));
    }

    void clsClearsTheEchoToo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("cls") << QStringLiteral("cls");
        QTest::newRow("clear") << QStringLiteral("clear");
    }

    void clsClearsTheEchoToo()
    {
        QFETCH(QString, command);
        session()->addLine(QStringLiteral("old output"), colors::text);
        type(command);
        // The typed command would normally leave its own echo, so a clear that ran before the echo
        // would give 1 here. The command still goes into the history.
        QCOMPARE(session()->lineCount(), 0);
        QCOMPARE(session()->history(), QStringList{command});
        QCOMPARE(field()->text(), QString());
    }

    void cdChangesTheFolder_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");   // relative to the start folder; ".." for its parent
        QTest::newRow("spaces before the argument") << QStringLiteral("cd   src") << QStringLiteral("src");
        // The separator comes from the platform in the typed line, while the expected value uses
        // '/', which Qt accepts everywhere.
        QTest::newRow("nested with the native separator")
            << QStringLiteral("cd src") + paths::nativeSeparator() + QStringLiteral("inner") << QStringLiteral("src/inner");
        QTest::newRow("parent") << QStringLiteral("cd ..") << QStringLiteral("..");
        QTest::newRow("absolute path") << QStringLiteral("cd ") + QDir::rootPath() << QStringLiteral("/");
    }

    void cdChangesTheFolder()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("src/inner")));
        type(line);
        // A plain "/" stands for the file system root; anything else is joined to the start
        // folder. For ".." this gives m_root + "/..", which canonicalDir() then resolves to the
        // parent.
        const QString folder = expected == QLatin1String("/") ? QDir::rootPath() : m_root + QLatin1Char('/') + expected;
        const QString wanted = TerminalPanel::canonicalDir(folder).value();
        QCOMPARE(session()->currentDir(), wanted);
        // The echo carries the prompt of the folder in which the line was typed; only the next
        // prompt shows the new folder.
        QCOMPARE(session()->lines().first().text, m_root + QStringLiteral("> ") + line);
        QCOMPARE(m_panel->findChild<TerminalInputRow *>()->prompt(), wanted + QStringLiteral("> "));
    }

    void bareCdReturnsToTheStartFolder()
    {
        type(QStringLiteral("cd .."));
        // Makes sure the first cd really moved, since otherwise the final check would hold without
        // the bare cd doing anything.
        QVERIFY(session()->currentDir() != m_root);
        type(QStringLiteral("cd"));
        QCOMPARE(session()->currentDir(), m_root);
    }

    void missingFolderShowsARedLine()
    {
        // All the words after cd are taken as one folder name, so the message must repeat them
        // whole.
        type(QStringLiteral("cd no such folder"));
        QCOMPARE(session()->currentDir(), m_root);
        const TerminalLine last = session()->lines().last();
        QCOMPARE(last.text, missingFolderMessage + QStringLiteral("no such folder"));
        QCOMPARE(last.color, colors::errorText);
    }

    void cdWithoutSpaceGoesToTheShell()
    {
        type(QStringLiteral("cd.."));
        // Two lines are the echo and at least one error line from the shell. The process must also
        // have ended, so that the last line is final.
        QVERIFY(QTest::qWaitFor([&] { return session()->lineCount() >= 2 && !session()->process(); }, 10000));
        QCOMPARE(session()->currentDir(), m_root);
        QCOMPARE(session()->lines().last().color, colors::errorText);
    }

    void commandOutputStreamsInItsColours()
    {
        // The shell writes three lines here, the middle one empty. Three lines in the session,
        // echo included, mean that the empty one was dropped, and the text checked below shows
        // that the outer spaces were trimmed.
        type(QStringLiteral("echo '  to stdout  '; echo; echo to stderr 1>&2"));
        QCOMPARE(field()->text(), QString());
        QVERIFY(QTest::qWaitFor([&] { return session()->lineCount() == 3; }, 10000));
        const QList<TerminalLine> lines = session()->lines();
        // The check does not depend on order, because standard output and standard error may
        // arrive either way round.
        QVERIFY(lines.contains(TerminalLine{QStringLiteral("to stdout"), colors::text}));
        QVERIFY(lines.contains(TerminalLine{QStringLiteral("to stderr"), colors::errorText}));
    }

    void commandRunsInTheCurrentFolder()
    {
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("with space")));
        type(QStringLiteral("cd with space"));
        // With -P the shell prints the path with symbolic links resolved, which matches the
        // canonical folder the session holds. The three lines are two echoes and this path.
        type(QStringLiteral("pwd -P"));
        QVERIFY(QTest::qWaitFor([&] { return session()->lineCount() == 3; }, 10000));
        QCOMPARE(session()->lines().last().text, QDir::fromNativeSeparators(session()->currentDir()));
    }

    void lineWrittenInTwoChunksArrivesAsOneLine()
    {
        // The first chunk, "hel", has no line end and must be held back until "lo" completes it.
        // The last piece, "world", never gets a line end and has to be added when the process
        // finishes.
        type(QStringLiteral("printf 'hel'; sleep 0.3; printf 'lo\\nworld'"));
        QVERIFY(QTest::qWaitFor([&] { return !session()->process() && session()->lineCount() == 3; }, 10000));
        QCOMPARE(texts(session()->lines()).mid(1), (QStringList{"hello", "world"}));
    }

    // The first write ends inside a character: octal 340 244 is e0 a4, and 250 is the missing a8.
    // The decoder must keep its state between reads, as decoding each chunk alone would give
    // replacement characters.
    void characterSplitAcrossChunksArrivesIntact()
    {
        // The three bytes of one Devanagari letter, written in two parts.
        type(QStringLiteral("printf '\\340\\244'; sleep 0.3; printf '\\250\\n'"));
        QVERIFY(QTest::qWaitFor([&] { return !session()->process() && session()->lineCount() == 2; }, 10000));
        QCOMPARE(session()->lines().last().text, QString::fromUtf8("\xe0\xa4\xa8"));
    }

    void commandEndScrollsToTheEnd()
    {
        type(QStringLiteral("seq 1 500"));
        TerminalOutputView *view = m_panel->outputView();
        // The echo and the 500 numbers make 501 lines.
        QVERIFY(QTest::qWaitFor([&] { return session()->lineCount() == 501 && !session()->process(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] {
            // While everything fits into the view, value and maximum are both 0 and would count as
            // being at the end. The first condition rules that out.
            return view->verticalScrollBar()->maximum() > 0
                   && view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();
        }, 10000));
    }

    void closingASessionKillsItsProcessTree()
    {
        QTest::mouseClick(addButton(), Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 2);
        // The sleep runs in the background, echo $! prints its process id, and wait keeps the
        // shell alive. That gives the test a grandchild whose end it can watch.
        type(QStringLiteral("sleep 100 & echo $!; wait"));
        QVERIFY(QTest::qWaitFor([&] { return session()->lineCount() == 2; }, 10000));
        const qint64 child = session()->lines().last().text.toInt();
        // toInt() gives 0 for text that is not a number, so this stops the test before it asks
        // about a meaningless process id.
        QVERIFY(child > 0);
        QVERIFY(session()->process());
        QVERIFY(processIsAlive(child));

        // The new session is the active one at index 1. Ending only the shell could leave the
        // sleep running, so the check is on the child.
        m_manager->close(1);
        QVERIFY(QTest::qWaitFor([&] { return !processIsAlive(child); }, 10000));
    }

    void historyKeys()
    {
        session()->recordHistory(QStringLiteral("cls"));
        session()->recordHistory(QStringLiteral("dir"));
        // Typed but not sent, this text must come back after a walk through the history. Going up
        // gives "dir", then "cls", and a third press stays at the oldest entry; two presses down
        // give "dir" and then "ab".
        QTest::keyClicks(field(), QStringLiteral("ab"));
        QTest::keyClick(field(), Qt::Key_Up);
        QCOMPARE(field()->text(), QStringLiteral("dir"));
        QCOMPARE(field()->cursorPosition(), 3);
        QTest::keyClick(field(), Qt::Key_Up);
        QCOMPARE(field()->text(), QStringLiteral("cls"));
        QTest::keyClick(field(), Qt::Key_Up);
        QCOMPARE(field()->text(), QStringLiteral("cls"));
        QTest::keyClick(field(), Qt::Key_Down);
        QTest::keyClick(field(), Qt::Key_Down);
        QCOMPARE(field()->text(), QStringLiteral("ab"));
    }

    void ctrlLClearsTheOutput()
    {
        session()->addLine(QStringLiteral("x"), colors::text);
        QTest::keyClicks(field(), QStringLiteral("typed"));
        QTest::keyClick(field(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(session()->lineCount(), 0);
        QCOMPARE(field()->text(), QStringLiteral("typed"));
        // Without the modifier the same key must still type its letter.
        QTest::keyClick(field(), Qt::Key_L);
        QCOMPARE(field()->text(), QStringLiteral("typedl"));
    }

    // The input is typed with '|' marking the caret.
    void tabCompletion_data()
    {
        const QString sep = paths::nativeSeparator();
        QTest::addColumn<QStringList>("entries");   // a trailing '/' makes a folder
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("listed");        // the grey line, if any

        QTest::newRow("one folder") << QStringList{"src/", "main.tvk"} << "dir sr|" << "dir src" + sep << "";
        QTest::newRow("one file") << QStringList{"src/", "main.tvk"} << "type ma|" << "type main.tvk" << "";
        // Both names begin with "sr" and differ right after it, so there is nothing to add. The
        // matches are listed in one line with four spaces between them.
        QTest::newRow("two matches listed, input unchanged")
            << QStringList{"src/", "srv.txt", "main.tvk"} << "dir sr|" << "dir sr" << "src    srv.txt";
        // Only the text before the caret is completed; what follows it is kept.
        QTest::newRow("caret in the middle keeps the rest")
            << QStringList{"main.tvk"} << "type ma| --all" << "type main.tvk --all" << "";
        QTest::newRow("case-sensitive") << QStringList{"src/"} << "dir Sr|" << "dir Sr" << "";
        QTest::newRow("inside a folder")
            << QStringList{"src/", "src/inner.tvk"} << "type src" + sep + "in|" << "type src" + sep + "inner.tvk" << "";
        // An empty word completes nothing, even though a single entry would match.
        QTest::newRow("nothing to complete") << QStringList{"src/"} << "dir |" << "dir " << "";
        QTest::newRow("folder that does not exist") << QStringList{} << "dir nope" + sep + "x|" << "dir nope" + sep + "x" << "";
        // The quotes are added by the completion, as the space would otherwise split the name. The
        // separator goes inside the closing quote.
        QTest::newRow("a name with a space is quoted")
            << QStringList{"my folder/", "main.tvk"} << "cd my|" << "cd \"my folder" + sep + "\"" << "";
        QTest::newRow("a quoted word is completed in quotes")
            << QStringList{"my folder/"} << "cd \"my f|" << "cd \"my folder" + sep + "\"" << "";
        // This is how the text looks when typing goes on after a completed quoted folder: the word
        // continues behind the closing quote. The result is one quoted word again, with the quote
        // moved to its end.
        QTest::newRow("inside a quoted folder")
            << QStringList{"my folder/", "my folder/inner.tvk"} << "type \"my folder" + sep + "\"in|"
            << "type \"my folder" + sep + "inner.tvk\"" << "";
    }

    void tabCompletion()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, listed);
        // A folder must be listed before the files inside it, because opening a file for writing
        // creates the file but not its folder.
        for (const QString &entry : entries) {
            if (entry.endsWith(QLatin1Char('/')))
                QVERIFY(QDir(m_root).mkpath(entry));
            else
                QVERIFY(QFile(m_root + QLatin1Char('/') + entry).open(QIODevice::WriteOnly));
        }
        // The marker stands just where the caret belongs, so its index is the caret position once
        // it is removed: "type ma| --all" gives 7.
        const qsizetype caret = input.indexOf(QLatin1Char('|'));
        QTest::keyClicks(field(), QString(input).remove(QLatin1Char('|')));
        field()->setCursorPosition(int(caret));

        QTest::keyClick(field(), Qt::Key_Tab);
        QCOMPARE(field()->text(), expected);
        // Tab must not move the focus to another widget. Having no focus widget at all is
        // accepted, since the window need not be active here.
        QVERIFY(field()->hasFocus() || !QApplication::focusWidget() || QApplication::focusWidget() == field());
        if (listed.isEmpty()) {
            QCOMPARE(session()->lineCount(), 0);
        } else {
            QCOMPARE(session()->lines(), (QList<TerminalLine>{{listed, colors::dimText}}));
        }
        // A completion puts the caret at the end of the whole text, past a kept rest such as "
        // --all" and past a closing quote. When the text did not change, the caret is not checked.
        if (expected != QString(input).remove(QLatin1Char('|')))
            QCOMPARE(field()->cursorPosition(), expected.size());
    }

    // Whatever runs in a session can always be ended: every tab, the last one
    // too, carries a close control; without sessions the panel offers a new one.
    void everyTabCarriesACloseControl()
    {
        QCOMPARE(closeButtons().size(), 1);
        QTest::mouseClick(addButton(), Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 2);
        QCOMPARE(m_manager->activeIndex(), 1);
        QCOMPARE(closeButtons().size(), 2);
        // The later tab is closed first, so the index of the other one does not shift. The buttons
        // are looked up again for each click, because closing rebuilds the tabs.
        QTest::mouseClick(closeButtons().at(1), Qt::LeftButton);
        QTest::mouseClick(closeButtons().at(0), Qt::LeftButton);
        QVERIFY(m_manager->sessions().isEmpty());
        QCOMPARE(m_panel->inputField(), nullptr);
        // Widgets waiting for deletion can still be found by findChild(), so they are removed
        // before the search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *create = m_panel->findChild<QPushButton *>(QStringLiteral("newTerminalButton"));
        QVERIFY(create);
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 1);
        QVERIFY(field());
    }

    // The second tab slides up under the pointer when the first closes: the
    // second press of a double click, on its bin, must not close it too.
    void doubleClickClosesOneSession()
    {
        QTest::mouseClick(addButton(), Qt::LeftButton);
        TerminalSession *second = session();
        QTest::mouseClick(closeButtons().at(0), Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 1);
        // This button now belongs to the second session, whose tab has moved to index 0.
        QToolButton *next = closeButtons().at(0);
        QTest::mouseDClick(next, Qt::LeftButton);
        // A button acts when it is released. Without this step the session would survive simply
        // because no click was completed.
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(m_manager->sessions(), QList<TerminalSession *>{second});
    }

    void closingTheActiveTabFocusesTheNewActiveInput()
    {
        // hasFocus() is true only in the active window, so the window has to be active before the
        // focus can be checked.
        m_panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
        QTest::mouseClick(addButton(), Qt::LeftButton);
        TerminalSession *first = m_manager->sessions().first();
        QTest::mouseClick(closeButtons().at(1), Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 1);
        QCOMPARE(session(), first);
        // The field is fetched anew on every try, as the rebuilt panel may replace it and set the
        // focus later.
        QVERIFY(QTest::qWaitFor([&] { return field() && field()->hasFocus(); }, 5000));
    }

    void clickingATabActivatesItsSession()
    {
        QTest::mouseClick(addButton(), Qt::LeftButton);
        session()->addLine(QStringLiteral("in the second"), colors::text);
        // The tab has no lookup of its own; it is found as the parent of its close button.
        QWidget *firstTab = closeButtons().at(0)->parentWidget();
        // Only a press is sent, so the tab must switch without waiting for the release.
        QTest::mousePress(firstTab, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(m_manager->activeIndex(), 0);
        // The line went to the second session, so an empty view shows that the output of the first
        // is on display.
        QCOMPARE(m_panel->outputView()->shownLineCount(), 0);
        QTest::mouseClick(closeButtons().at(0), Qt::LeftButton);
        QCOMPARE(m_manager->sessions().size(), 1);
        QCOMPARE(session()->lines().first().text, QStringLiteral("in the second"));
    }

    void inputAndOutputSurviveARebuiltPanel()
    {
        session()->addLine(QStringLiteral("kept"), colors::text);
        QTest::keyClicks(field(), QStringLiteral("half typed"));
        // The manager stays alive while the panel is replaced. Lines and half-typed text must
        // therefore live in the session, and the new panel must take over that session instead of
        // adding another.
        m_panel.reset();
        m_panel = std::make_unique<TerminalPanel>(*m_manager, *m_theme, [this] { return std::optional(m_root); });
        m_panel->show();
        QCOMPARE(m_manager->sessions().size(), 1);
        QCOMPARE(field()->text(), QStringLiteral("half typed"));
        QCOMPARE(m_panel->outputView()->shownLineCount(), 1);
    }

    void selectedOutputRowsAreCopied()
    {
        session()->addLine(QStringLiteral("first"), colors::text);
        session()->addLine(QStringLiteral("second"), colors::errorText);
        TerminalOutputView *view = m_panel->outputView();
        QVERIFY(QTest::qWaitFor([&] { return view->shownLineCount() == 2; }));
        const int row = view->rowHeight();
        // Aims at the middle of a row, with px(8) as the space above the first one. With rows 20
        // high, the press lands 10 below that space and the release 30 below it, in the second
        // row.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(20, m_theme->px(8) + row / 2));
        QTest::mouseMove(view->viewport(), QPoint(20, m_theme->px(8) + row + row / 2));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, m_theme->px(8) + row + row / 2));
        QCOMPARE(view->selectedText(), QStringLiteral("first\nsecond"));
        // The key goes to the input field, which has no selection of its own, yet the selection in
        // the output is what gets copied.
        QTest::keyClick(field(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
    }

    void ctrlCInterruptsWhatRuns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("a program that prints forever") << QStringLiteral("yes");
        QTest::newRow("a program that waits") << QStringLiteral("sleep 100");
        // If only the sleep were ended, the shell would carry on and print "after". The interrupt
        // has to reach both.
        QTest::newRow("the shell and its child") << QStringLiteral("sleep 100; echo after");
    }

    void ctrlCInterruptsWhatRuns()
    {
        QFETCH(QString, command);
        type(command);
        QVERIFY(QTest::qWaitFor([&] { return session()->process() && session()->process()->processId() > 0; }, 10000));
        // A process id only shows that the shell has started; the pause gives it time to start its
        // child.
        QTest::qWait(100);
        QTest::keyClick(field(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return !session()->process(); }, 10000));
        const QList<TerminalLine> lines = session()->lines();
        // The interrupt leaves its own mark in the output, in the same dim colour as completion
        // lists.
        QVERIFY(lines.contains(TerminalLine{QStringLiteral("^C"), colors::dimText}));
        QVERIFY(!lines.contains(TerminalLine{QStringLiteral("after"), colors::text}));
    }

    void ctrlCWithASelectionCopiesAndInterruptsNothing()
    {
        session()->addLine(QStringLiteral("keep me"), colors::text);
        type(QStringLiteral("sleep 100"));
        TerminalOutputView *view = m_panel->outputView();
        QVERIFY(QTest::qWaitFor([&] { return view->shownLineCount() == 2 && session()->process(); }, 10000));
        // Press and release on one spot select that whole row.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(20, m_theme->px(8) + view->rowHeight() / 2));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, m_theme->px(8) + view->rowHeight() / 2));
        QTest::keyClick(field(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep me"));
        // An interrupt would take a moment to end the process, so checking at once could miss it.
        QTest::qWait(200);
        QVERIFY(session()->process());
    }

    // While a command runs, typed lines are its standard input; Ctrl+D ends it.
    void typedLinesGoToTheRunningCommand()
    {
        type(QStringLiteral("cat; read line; echo \"then $line\""));
        QVERIFY(QTest::qWaitFor([&] { return session()->process() != nullptr; }, 10000));
        type(QStringLiteral("first line"));
        // The text appears twice: once as the echo of the typed line and once as the copy printed
        // by cat.
        QVERIFY(QTest::qWaitFor([&] { return texts(session()->lines()).count(QStringLiteral("first line")) == 2; },
                                10000));
        // The end of input finishes cat, and read then finds nothing either, so $line is empty.
        // The shell prints "then " and the session trims it to "then".
        QTest::keyClick(field(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return !session()->process(); }, 10000));
        QCOMPARE(session()->lines().last().text, QStringLiteral("then"));
        // Afterwards lines are commands again.
        type(QStringLiteral("echo back"));
        QVERIFY(QTest::qWaitFor([&] { return session()->lines().last().text == QLatin1String("back"); }, 10000));
    }

    void colourEscapesColourTheText()
    {
        // Four lines result: the echo, the coloured line, "next" and "last". The reset before
        // "last" has no line end of its own, so it joins that line without adding text. The [2J
        // sequence sets no colour and must vanish from the text.
        type(QStringLiteral("printf '\\033[31mred\\033[0m plain \\033[1;92mbold\\033[2J\\n'; echo next;"
                            " printf '\\033[0m'; echo last"));
        QVERIFY(QTest::qWaitFor([&] { return !session()->process() && session()->lineCount() == 4; }, 10000));
        QCOMPARE(session()->lineText(1), QStringLiteral("red plain bold"));
        const TextStyle plain{colors::text, false};
        // Each span holds its first column and its style. "red" fills columns 0 to 2, " plain " 3
        // to 9, and "bold" starts at 10. Code 31 selects palette entry 1, and 92, a bright colour,
        // entry 10.
        QCOMPARE(session()->scrollback().spans(1),
                 (QList<StyleSpan>{{0, {colors::terminalPalette[1], false}},
                                   {3, plain},
                                   {10, {colors::terminalPalette[10], true}}}));
        // The style holds until a reset, as in a terminal.
        QCOMPARE(session()->scrollback().style(2), (TextStyle{colors::terminalPalette[10], true}));
        // The reset printed just before "last" applies to this line, and the escape itself leaves
        // no trace in its text.
        QCOMPARE(session()->scrollback().style(3), plain);
        QCOMPARE(session()->lineText(3), QStringLiteral("last"));
    }

    void cdTakesAQuotedName()
    {
        QVERIFY(QDir(m_root).mkpath(QStringLiteral("my folder")));
        // The quotes only mark the name and are not part of it; a name with spaces also works
        // without them.
        type(QStringLiteral("cd \"my folder\""));
        QCOMPARE(session()->currentDir(), TerminalPanel::canonicalDir(m_root + QStringLiteral("/my folder")).value());
    }

    // A command printing more than the scrollback keeps: the oldest go, the
    // view's first row says how many.
    void outputBeyondTheBoundDropsTheOldest()
    {
        const qsizetype bound = Scrollback::defaultLimits.lines;
        // The echo and bound + 5 numbers make bound + 6 lines, so 6 must go and the first line
        // kept is the number 6.
        type(QStringLiteral("seq 1 %1").arg(bound + 5));
        QVERIFY(QTest::qWaitFor([&] { return !session()->process(); }, 30000));
        // The echo and five numbers went.
        QCOMPARE(session()->droppedLineCount(), 6);
        QCOMPARE(session()->lineCount(), bound);
        QCOMPARE(session()->lineText(0), QStringLiteral("6"));
        TerminalOutputView *view = m_panel->outputView();
        // The view catches up with the session a little later, so its own count is waited for
        // separately.
        QVERIFY(QTest::qWaitFor([&] { return view->shownLineCount() == bound; }));
        QCOMPARE(view->shownDroppedCount(), 6);
        QScrollBar *scrollBar = view->verticalScrollBar();
        QVERIFY(QTest::qWaitFor([&] { return scrollBar->value() == scrollBar->maximum(); }));
    }

private:
    // Null when no session is left, as is field(). Both ask afresh on each call, because the
    // active session and its input change during a test.
    TerminalSession *session() const { return m_manager->active(); }
    QLineEdit *field() const { return m_panel->inputField(); }

    // Adds to whatever the field already holds, so a test that needs an exact command must start
    // from an empty field.
    void type(const QString &line)
    {
        QTest::keyClicks(field(), line);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    QList<QToolButton *> closeButtons() const
    {
        // Tabs of the previous build go on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QToolButton *> buttons;
        // Any tool button other than the add button counts as a close button, and tests use the
        // position in this list as the tab index. Another tool button in the panel would shift
        // those indexes.
        for (QToolButton *button : m_panel->findChildren<QToolButton *>())
            if (button->objectName() != QLatin1String("addTerminalButton"))
                buttons.append(button);
        return buttons;
    }

    QToolButton *addButton() const
    {
        // Clears out widgets of an earlier build first, so the search cannot return a button that
        // is about to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_panel->findChild<QToolButton *>(QStringLiteral("addTerminalButton"));
    }

    // Declared in the order of construction. Members are destroyed in reverse, which matches the
    // order in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<TerminalManager> m_manager;
    std::unique_ptr<TerminalPanel> m_panel;
};

// Widgets, focus and the clipboard need a full QApplication.
QTEST_MAIN(TstTerminalPanel)
#include "tst_terminal_panel.moc"
