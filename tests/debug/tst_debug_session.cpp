/*
 * Drives a DebugSession against the real toolchain and checks its stops, steps, variables,
 * watches, input and endings. write() puts a program into a file, startAndStop() starts it and
 * waits for the first stop, and step() gives one command and waits for the next stop. The debugger
 * is another process, so answers come through signals and model updates: spies are set up before
 * the action they watch, and values are awaited with a time limit. init() restores PATH and makes
 * a new session, so a test may change both.
 */
#include "features/debug/debug_session.h"
#include "features/debug/variables_model.h"

#include "debug_support.h"
#include "process_probe.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace debug_support;

namespace {

// Line numbers matter to every test below.
const QString loopProgram = QStringLiteral("कार्य दोब्बर(न)\n"            // 1
                                           "    राख म = न * 2\n"          // 2
                                           "    फर्काऊ म\n"                // 3
                                           "अन्त्य\n"                      // 4
                                           "राख सूचीक = [1, 2, {\"क\": 3}]\n" // 5
                                           "राख क = 1\n"                  // 6
                                           "जबसम्म क < 4\n"               // 7
                                           "    राख ख = दोब्बर(क)\n"       // 8
                                           "    क = क + 1\n"              // 9
                                           "अन्त्य\n"                      // 10
                                           "लेख क\n");                    // 11

// The names of the two scopes. They are the first part of the paths by which the tests look up a
// variable in the model.
const QString globals = QStringLiteral("विश्वव्यापी चलहरू");
const QString locals = QStringLiteral("स्थानीय चलहरू");

} // namespace

class TstDebugSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutBreakpointsStopsBeforeTheFirstStatement();
    void steps_data();
    void steps();
    void variablesFollowTheStopsAndChangesAreMarked();
    void breakpointsLandOnStatements_data();
    void breakpointsLandOnStatements();
    void breakpointSetWhileRunningApplies();
    void listsMapsAndObjectsExpandOnDemand();
    void clickedFrameShowsItsVariables();
    void runtimeErrorStopsWithItsMessage();
    void watchesAreEvaluatedAtEachStop();
    void inputTypedWhileTheProgramWaits();
    void stopEndsTheAdapterAndItsProgram();
    void missingToolchainIsReported();
    void endOfTheAdapterIsToldOnlyWhenUnexpected_data();
    void endOfTheAdapterIsToldOnlyWhenUnexpected();

private:
    QString write(const QString &text);
    // Starts the session and waits for its first stop.
    bool startAndStop(const QList<int> &breakpoints, const QString &program = loopProgram);
    bool step(void (DebugSession::*command)());

    QTemporaryDir m_dir;
    QByteArray m_path;
    DebugSession *m_session = nullptr;
};

void TstDebugSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(realTarvikIsBuilt());
    putRealTarvikFirstOnPath();
    // Kept after the toolchain was put first, so that init() can undo a test's change without
    // losing it.
    m_path = qgetenv("PATH");
}

void TstDebugSession::init()
{
    qputenv("PATH", m_path);
    m_session = new DebugSession(this);
}

void TstDebugSession::cleanup()
{
    delete m_session;
    m_session = nullptr;
}

QString TstDebugSession::write(const QString &text)
{
    // The Devanagari file name makes every session handle a path that is not plain ASCII.
    const QString path = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("कार्यक्रम.tvk")));
    return writeFile(path, text) ? path : QString();
}

bool TstDebugSession::startAndStop(const QList<int> &breakpoints, const QString &program)
{
    // Read before the start, because a test that starts a second session already has stops behind
    // it, and those must not count as the new one.
    const int before = m_session->stopCount();
    // When the start fails there is nothing to wait for, so the result is false at once.
    return m_session->start(write(program), breakpoints) && waitForStop(*m_session, before);
}

// Takes any command of the session without arguments. The count is read before the command, so a
// stop that comes quickly is not missed. False means that no stop came in time, for example
// because the program ended.
bool TstDebugSession::step(void (DebugSession::*command)())
{
    const int before = m_session->stopCount();
    (m_session->*command)();
    return waitForStop(*m_session, before + 1);
}

void TstDebugSession::withoutBreakpointsStopsBeforeTheFirstStatement()
{
    QSignalSpy stopped(m_session, &DebugSession::stopped);
    QVERIFY(startAndStop({}));
    QCOMPARE(stopped.first().first().toString(), QStringLiteral("entry"));
    QCOMPARE(stoppedLine(*m_session), 5);
    QCOMPARE(m_session->frames().first().name, QStringLiteral("मुख्य कार्यक्रम"));
    QCOMPARE(m_session->frames().first().path, m_session->programPath());
}

void TstDebugSession::steps_data()
{
    QTest::addColumn<int>("breakpoint");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("stack");
    const QString top = QStringLiteral("मुख्य कार्यक्रम");
    const QString callee = QStringLiteral("दोब्बर");
    QTest::newRow("next stays in the call") << 8 << "next" << 9 << QStringList{top};
    QTest::newRow("next at a loop's end goes to its condition") << 9 << "next" << 7 << QStringList{top};
    // The stack lists the innermost frame first.
    QTest::newRow("step in enters the function") << 8 << "stepIn" << 2 << QStringList{callee, top};
    QTest::newRow("step out returns to the calling statement") << 2 << "stepOut" << 8 << QStringList{top};
    QTest::newRow("continue reaches the breakpoint's next round") << 8 << "continue" << 8 << QStringList{top};
}

void TstDebugSession::steps()
{
    QFETCH(int, breakpoint);
    QFETCH(QString, command);
    QFETCH(int, line);
    QFETCH(QStringList, stack);
    QVERIFY(startAndStop({breakpoint}));
    QCOMPARE(stoppedLine(*m_session), breakpoint);
    // The rows name their commands as text, which reads well in the test output. A new row needs
    // its command in this table: an unknown name would give a null member pointer, and step()
    // would call through it.
    const QHash<QString, void (DebugSession::*)()> commands{{QStringLiteral("next"), &DebugSession::stepOver},
                                                            {QStringLiteral("stepIn"), &DebugSession::stepIn},
                                                            {QStringLiteral("stepOut"), &DebugSession::stepOut},
                                                            {QStringLiteral("continue"), &DebugSession::continueRun}};
    QVERIFY(step(commands.value(command)));
    QCOMPARE(stoppedLine(*m_session), line);
    QStringList names;
    for (const DebugFrame &frame : m_session->frames())
        names.append(frame.name);
    QCOMPARE(names, stack);
}

void TstDebugSession::variablesFollowTheStopsAndChangesAreMarked()
{
    VariablesModel model(*m_session, VariablesModel::Source::scopes);
    QVERIFY(startAndStop({9}));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {globals, QStringLiteral("क")}), QStringLiteral("1"), timeoutMs);
    QCOMPARE(valueOf(model, {globals, QStringLiteral("ख")}), QStringLiteral("2"));
    // The first stop has nothing to compare with, so nothing is marked.
    QVERIFY(!isChanged(model, {globals, QStringLiteral("क")}));

    QVERIFY(step(&DebugSession::continueRun));
    // One round later the counter is 2 and the doubled value 4. Waiting for the new counter makes
    // sure that the model shows this stop before the other values are read.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {globals, QStringLiteral("क")}), QStringLiteral("2"), timeoutMs);
    QCOMPARE(valueOf(model, {globals, QStringLiteral("ख")}), QStringLiteral("4"));
    QVERIFY(isChanged(model, {globals, QStringLiteral("क")}));
    QVERIFY(isChanged(model, {globals, QStringLiteral("ख")}));
    // The list was not touched in between, so it stays unmarked although it was read anew.
    QVERIFY(!isChanged(model, {globals, QStringLiteral("सूचीक")}));
}

void TstDebugSession::breakpointsLandOnStatements_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("placed");
    QTest::addColumn<bool>("verified");
    QTest::newRow("a statement stays") << 6 << 6 << true;
    QTest::newRow("a function's header goes to its first statement") << 1 << 2 << true;
    QTest::newRow("a loop's end goes to the statement after it") << 10 << 11 << true;
    QTest::newRow("a function's end followed by code is not placed") << 4 << 4 << false;
}

void TstDebugSession::breakpointsLandOnStatements()
{
    QFETCH(int, requested);
    QFETCH(int, placed);
    QFETCH(bool, verified);
    QSignalSpy answers(m_session, &DebugSession::breakpointsPlaced);
    QVERIFY(m_session->start(write(loopProgram), {requested}));
    // start() returns before the debugger has answered, so the placed breakpoints are awaited.
    QVERIFY(answers.wait(timeoutMs));
    const auto breakpoints = answers.first().at(1).value<QList<PlacedBreakpoint>>();
    QCOMPARE(breakpoints.size(), 1);
    QCOMPARE(breakpoints.first().requestedLine, requested);
    QCOMPARE(breakpoints.first().line, placed);
    QCOMPARE(breakpoints.first().verified, verified);
    // A message comes with a breakpoint that could not be placed, and only then.
    QCOMPARE(breakpoints.first().message.isEmpty(), verified);
}

void TstDebugSession::breakpointSetWhileRunningApplies()
{
    QVERIFY(startAndStop({}));
    // Set after the session has started. If it did not reach the debugger, the program would run
    // to its end and the step below would wait in vain.
    m_session->setBreakpoints(m_session->programPath(), {9});
    QVERIFY(step(&DebugSession::continueRun));
    QCOMPARE(stoppedLine(*m_session), 9);
}

void TstDebugSession::listsMapsAndObjectsExpandOnDemand()
{
    VariablesModel model(*m_session, VariablesModel::Source::scopes);
    QVERIFY(startAndStop({7}));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {globals, QStringLiteral("सूचीक")}),
                              QStringLiteral("[1, 2, {\"क\": 3}]"), timeoutMs);
    const QModelIndex list = model.indexOfNames({globals, QStringLiteral("सूचीक")});
    QVERIFY(model.hasChildren(list));
    // The list is known to have children, so a view can offer to open it, but no rows exist until
    // they are asked for.
    QCOMPARE(model.rowCount(list), 0);
    QVERIFY(model.canFetchMore(list));
    model.fetchMore(list);
    // fetchMore() only sends the request, and the three rows appear when the answer comes.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(list), 3, timeoutMs);
    // List items are named by their index, so "2" is the third item, the map. Its own entry is
    // named by the key with its quotes.
    const QStringList map{globals, QStringLiteral("सूचीक"), QStringLiteral("2")};
    model.fetchMore(model.indexOfNames(map));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, map + QStringList{QStringLiteral("\"क\"")}), QStringLiteral("3"),
                              timeoutMs);
}

void TstDebugSession::clickedFrameShowsItsVariables()
{
    VariablesModel model(*m_session, VariablesModel::Source::scopes);
    // The first stop inside the function, called with 1. Frame 0 is the function and frame 1 the
    // main program.
    QVERIFY(startAndStop({2}));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {locals, QStringLiteral("न")}), QStringLiteral("1"), timeoutMs);
    QSignalSpy selected(m_session, &DebugSession::frameSelected);
    m_session->selectFrame(1);
    // The choice takes effect at once, while the variables of the new frame have to be fetched.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(m_session->selectedFrame()->line, 8);
    // The top level has no locals.
    QTRY_VERIFY_WITH_TIMEOUT(!model.indexOfNames({locals}).isValid(), timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {globals, QStringLiteral("क")}), QStringLiteral("1"), timeoutMs);
}

void TstDebugSession::runtimeErrorStopsWithItsMessage()
{
    QSignalSpy stopped(m_session, &DebugSession::stopped);
    QSignalSpy output(m_session, &DebugSession::output);
    QSignalSpy ended(m_session, &DebugSession::ended);
    VariablesModel model(*m_session, VariablesModel::Source::scopes);
    QVERIFY(startAndStop({}, QStringLiteral("राख स = [1, 2]\nराख i = 5\nलेख स[i]\n")));
    QVERIFY(step(&DebugSession::continueRun));
    QCOMPARE(stopped.last().at(0).toString(), QStringLiteral("exception"));
    // The signal carries the reason first and then the message.
    QVERIFY(!stopped.last().at(1).toString().isEmpty());
    QCOMPARE(stoppedLine(*m_session), 3);
    // After the error the program is still held, so its variables can be looked at.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(model, {globals, QStringLiteral("i")}), QStringLiteral("5"), timeoutMs);

    // Going on from the error does not resume the program: it ends with exit code 1.
    m_session->continueRun();
    QVERIFY(ended.wait(timeoutMs));
    QCOMPARE(ended.first().first().value<std::optional<int>>(), std::optional<int>(1));
    QString errors;
    // Each signal carries the stream and a piece of text. A message may be spread over several
    // pieces, so those of stderr are joined before the search.
    for (const QList<QVariant> &piece : std::as_const(output)) {
        if (piece.at(0).toString() == QLatin1String("stderr"))
            errors += piece.at(1).toString();
    }
    QVERIFY2(errors.contains(stopped.last().at(1).toString()), qPrintable(errors));
    QCOMPARE(m_session->state(), DebugState::idle);
}

void TstDebugSession::watchesAreEvaluatedAtEachStop()
{
    m_session->addWatch(QStringLiteral("क * 10"));
    m_session->addWatch(QStringLiteral("नभएको"));
    m_session->addWatch(QStringLiteral("   "));
    // An expression of blanks only is not taken, so two of the three are left.
    QCOMPARE(m_session->watchExpressions().size(), 2);
    QVERIFY(startAndStop({8}));
    // The watches were added before the start and get their values at the first stop, where the
    // counter is 1. A round later it is 2 and the result 20.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->watchResults().first().value, QStringLiteral("10"), timeoutMs);
    // An expression that fails keeps its place in the results, with the error text as its value.
    QVERIFY(m_session->watchResults().at(1).failed);
    QVERIFY2(m_session->watchResults().at(1).value.contains(QStringLiteral("नभएको")),
             qPrintable(m_session->watchResults().at(1).value));

    QVERIFY(step(&DebugSession::continueRun));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->watchResults().first().value, QStringLiteral("20"), timeoutMs);
    m_session->removeWatch(0);
    QCOMPARE(m_session->watchExpressions(), QStringList{QStringLiteral("नभएको")});
}

void TstDebugSession::inputTypedWhileTheProgramWaits()
{
    QSignalSpy waiting(m_session, &DebugSession::inputWaitChanged);
    QSignalSpy output(m_session, &DebugSession::output);
    // The breakpoint lies after the line that reads, so no stop can come before the input has been
    // sent.
    QVERIFY(m_session->start(write(QStringLiteral("लेख \"नाम?\"\nराख नाम = पढ()\nलेख \"नमस्ते \" + नाम\n")), {3}));
    // The signal may come more than once, and its latest value tells whether the program waits
    // now.
    QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty() && waiting.last().first().toBool(), timeoutMs);
    // Waiting for input is no stop: the session still counts as running.
    QCOMPARE(m_session->state(), DebugState::running);
    m_session->sendInput(QStringLiteral("सीता"));
    QVERIFY(waitForStop(*m_session, 0));
    QCOMPARE(stoppedLine(*m_session), 3);
    DebugVariable name;
    // The answer comes later through the callback, so the variable it fills is polled below.
    m_session->evaluate(QStringLiteral("नाम"), 0, QStringLiteral("repl"), this,
                        [&name](const DebugVariable &result) { name = result; });
    QTRY_COMPARE_WITH_TIMEOUT(name.value, QStringLiteral("सीता"), timeoutMs);
    QCOMPARE(name.type, QStringLiteral("पाठ"));
    QVERIFY(!name.failed);
    QSignalSpy ended(m_session, &DebugSession::ended);
    m_session->continueRun();
    QVERIFY(ended.wait(timeoutMs));
    QString printed;
    for (const QList<QVariant> &piece : std::as_const(output))
        printed += piece.at(1).toString();
    // Only what the program printed is in the output: the line sent to it is not repeated there.
    QCOMPARE(printed, QStringLiteral("नाम?\nनमस्ते सीता\n"));
}

void TstDebugSession::stopEndsTheAdapterAndItsProgram()
{
    // The loop never ends by itself, so only stop() can bring this session to an end.
    QVERIFY(startAndStop({}, QStringLiteral("राख क = 0\nजबसम्म सत्य\n    क = क + 1\nअन्त्य\n")));
    m_session->continueRun();
    QTRY_COMPARE_WITH_TIMEOUT(m_session->state(), DebugState::running, timeoutMs);
    // Taken while the session runs, to be able to look for the process afterwards.
    const qint64 adapter = m_session->adapterProcessId();
    QVERIFY(adapter > 0);
    QSignalSpy ended(m_session, &DebugSession::ended);
    m_session->stop();
    QCOMPARE(m_session->state(), DebugState::idle);
    // stop() does not leave the end for later: when it returns, the session is idle and ended has
    // been sent exactly once.
    QCOMPARE(ended.size(), 1);
    // The program did not reach an end of its own, so there is no exit code.
    QCOMPARE(ended.first().first().value<std::optional<int>>(), std::nullopt);
    QVERIFY(m_session->frames().isEmpty());
    QVERIFY(m_session->scopes().isEmpty());
    // The process itself may take a moment longer to go.
    QTRY_VERIFY_WITH_TIMEOUT(!processIsAlive(adapter), timeoutMs);
    // A new session can start at once.
    QVERIFY(startAndStop({}));
}

void TstDebugSession::missingToolchainIsReported()
{
    // The temporary folder holds no toolchain, so the debugger cannot be found. init() brings the
    // old PATH back for the next test.
    qputenv("PATH", QFile::encodeName(m_dir.path()));
    QSignalSpy failed(m_session, &DebugSession::failed);
    QSignalSpy ended(m_session, &DebugSession::ended);
    // The start is still accepted. That the debugger is missing is told later, by failed and
    // ended.
    QVERIFY(m_session->start(write(loopProgram), {}));
    QVERIFY(ended.wait(timeoutMs));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("डिबगर सुरु गर्न सकिएन: ")));
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("भेटिएन")));
    QCOMPARE(m_session->state(), DebugState::idle);
}

void TstDebugSession::endOfTheAdapterIsToldOnlyWhenUnexpected_data()
{
    QTest::addColumn<bool>("killAdapter");
    QTest::addColumn<std::optional<int>>("exitCode");
    QTest::newRow("the program ends") << false << std::optional<int>(0);
    // A killed adapter can report no exit code, so the value is empty.
    QTest::newRow("the adapter is killed") << true << std::optional<int>();
}

void TstDebugSession::endOfTheAdapterIsToldOnlyWhenUnexpected()
{
    QFETCH(bool, killAdapter);
    QFETCH(std::optional<int>, exitCode);
    // Stops before the first statement, so the adapter is surely running when it is killed, and
    // without breakpoints the other row runs to its end in one go.
    QVERIFY(startAndStop({}));
    QSignalSpy failed(m_session, &DebugSession::failed);
    QSignalSpy ended(m_session, &DebugSession::ended);
    if (killAdapter)
        killProcess(m_session->adapterProcessId());
    else
        m_session->continueRun();
    QVERIFY(ended.wait(timeoutMs));
    QCOMPARE(ended.first().first().value<std::optional<int>>(), exitCode);
    // Both rows send ended, but only the killed adapter counts as a failure.
    QCOMPARE(failed.size(), killAdapter ? 1 : 0);
    QCOMPARE(m_session->state(), DebugState::idle);
    // The IDE goes on: another session starts and stops as usual.
    QVERIFY(startAndStop({}));
}

QTEST_MAIN(TstDebugSession)
#include "tst_debug_session.moc"
