// `tarvik debug` over real pipes: small programs driven by scripts of
// requests, each step checking the responses and events that come back.
//
// A script step is a word and its argument:
//   launch [entry|nodebug]    initialize, then launch prog.tvk (stopOnEntry, noDebug)
//   break LINE... | break LINE if COND
//                             setBreakpoints; each must land on its own line
//   start                     configurationDone
//   continue | next | in | out | pause
//   stop REASON LINE [NAME]   a stopped event; the top frame's line (* any) and name
//   message TEXT              the last stop's description
//   stack NAME | NAME ...     the frames' names, innermost first
//   var PATH => VALUE         a variable of the top frame's scopes, PATH going
//                             into lists, maps and objects with '/'
//   eval[@N] EXPR => RESULT   evaluate in the top frame (or the Nth outer one)
//   eval[@N] EXPR !> ERROR    ... which fails with ERROR
//   waiting                   the program waits for input
//   type TEXT                 a line typed in the console
//   output TEXT | stderr TEXT | console TEXT
//                             all text of that category so far
//   exited CODE               exited, then terminated
//   terminate | disconnect

#include "dap_client.h"
#include "tarvik_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the debug adapter through short sessions and checks the breakpoints, stops, variables,
// evaluations and endings it reports. In the table of sessions, Script splits a step into word and
// argument, sends the matching request or takes the matching event from DapClient, and compares
// the answer. Tests that need an unusual order of requests or raw bytes use DapClient directly. In
// the tests the temporary folder is declared before the client, so the adapter process is gone
// before its working folder is deleted.
const QString kArrow = QStringLiteral(" => ");
const QString kFails = QStringLiteral(" !> ");

// The QFile goes out of scope on return, which closes and flushes it, so the source is on disk
// before an adapter is started on it.
bool writeProgram(const QTemporaryDir& dir, const QString& source)
{
    QFile file(dir.filePath(QStringLiteral("prog.tvk")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(source.toUtf8());
    return true;
}

// Builds the arguments of a request and nests for inner objects. Members are inserted in order, so
// a repeated key would keep its last value.
QJsonObject args(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    QJsonObject object;
    for (const auto& [key, value] : members)
        object.insert(key, value);
    return object;
}

// A response that never came is an empty object, whose "success" reads as false, so a timeout
// counts as a failure.
bool succeeded(const QJsonObject& response)
{
    return response["success"].toBool();
}

// Runs one script against a started adapter.
class Script {
public:
    // The client is kept by reference and must outlive the script. The path given here is the full
    // one that setBreakpoints sends, while launch names the file relative to the adapter's working
    // folder.
    Script(DapClient& client, const QString& programPath) : m_client(client), m_programPath(programPath) {}

    // QVERIFY and QCOMPARE return just from the function they stand in, so a failure inside a step
    // does not end this loop by itself. The test's state is checked after every step, and the
    // failing step is printed, because later steps would only fail as a consequence.
    void run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // Only the first space splits: "stop entry 1" gives "stop" and "entry 1". Without a
            // space the index is -1, for which left() returns the whole step. "output " with its
            // trailing space gives an empty argument and so expects that nothing was printed.
            const qsizetype space = step.indexOf(' ');
            const QString word = step.left(space);
            const QString rest = space < 0 ? QString() : step.mid(space + 1);
            runStep(word, rest);
            if (QTest::currentTestFailed()) {
                qWarning("failed at step: %s", qPrintable(step));
                return;
            }
        }
    }

private:
    // The text steps compare what DapClient has parsed so far and do not wait. They are meaningful
    // after a step that waited for a later message, such as "stop" or "exited", because output
    // events that came before it on the pipe have been collected by then. "type" uses the context
    // "repl", which feeds the program's input, while "eval" uses "watch". Eval is matched by its
    // beginning because the word may carry a frame number, as in "eval@1".
    void runStep(const QString& word, const QString& rest)
    {
        // Pause is in this list because its request has the same form as the others, a command
        // with just a thread id.
        static const QStringList kResumes{"continue", "next", "in", "out", "pause"};
        if (word == "launch")
            launch(rest);
        else if (word == "break")
            setBreakpoints(rest);
        else if (word == "start")
            QVERIFY(succeeded(m_client.request("configurationDone")));
        else if (kResumes.contains(word))
            resume(word);
        else if (word == "stop")
            stopped(rest);
        else if (word == "message")
            QCOMPARE(m_lastStop["description"].toString(), rest);
        else if (word == "stack")
            QCOMPARE(frameNames(), rest);
        else if (word == "var")
            variable(rest);
        else if (word.startsWith("eval"))
            evaluate(word, rest);
        else if (word == "waiting")
            QCOMPARE(m_client.event("tarvikInput")["body"]["waiting"], QJsonValue(true));
        else if (word == "type")
            QVERIFY(succeeded(m_client.request("evaluate", args({{"expression", rest}, {"context", "repl"}}))));
        else if (word == "output" || word == "stderr" || word == "console")
            QCOMPARE(m_client.output(word == "output" ? QStringLiteral("stdout") : word), rest);
        else if (word == "exited")
            exited(rest.toInt());
        else if (word == "terminate")
            terminate();
        else if (word == "disconnect")
            disconnect();
        else
            QFAIL(qPrintable("unknown step " + word));
    }

    // An empty mode sends both flags as false. The program does not run yet: configurationDone is
    // left to the "start" step, so that "break" steps can be placed between the two.
    void launch(const QString& mode)
    {
        m_client.initialize();
        const QJsonObject response = m_client.request(
            "launch",
            args({{"program", "prog.tvk"}, {"stopOnEntry", mode == "entry"}, {"noDebug", mode == "nodebug"}}));
        QVERIFY(succeeded(response));
    }

    // A setBreakpoints request replaces all breakpoints of the source. "break" without lines
    // therefore sends an empty array, which is how scripts clear them before running on.
    void setBreakpoints(const QString& text)
    {
        QJsonArray breakpoints;
        const qsizetype condition = text.indexOf(QStringLiteral(" if "));
        // The conditional form takes one line number. In "3 if i == 3" the separator is found at
        // index 1, so the line is "3" and the condition starts at index 5, "i == 3".
        if (condition >= 0) {
            breakpoints.append(args({{"line", text.left(condition).toInt()}, {"condition", text.mid(condition + 4)}}));
        } else {
            for (const QString& line : text.split(' ', Qt::SkipEmptyParts))
                breakpoints.append(args({{"line", line.toInt()}}));
        }
        const QJsonObject response = m_client.request(
            "setBreakpoints", args({{"source", args({{"path", m_programPath}})}, {"breakpoints", breakpoints}}));
        QVERIFY(succeeded(response));
        const QJsonArray placed = response["body"]["breakpoints"].toArray();
        // The answer lists breakpoints in the order asked, so they can be compared by index once
        // the sizes agree.
        QCOMPARE(placed.size(), breakpoints.size());
        for (qsizetype i = 0; i < placed.size(); ++i) {
            QVERIFY(placed[i]["verified"].toBool());
            // Scripts must name lines that hold a statement. Breakpoints that move to another line
            // are covered by placesBreakpoints.
            QCOMPARE(placed[i]["line"].toInt(), breakpoints[i].toObject()["line"].toInt());
        }
    }

    void resume(const QString& word)
    {
        // Just the words that differ from the protocol's commands are listed; the others, such as
        // "next", fall back to themselves.
        static const QMap<QString, QString> kCommands{{"in", "stepIn"}, {"out", "stepOut"}};
        // The response merely acknowledges the request. Where the program halts arrives later as
        // an event, taken by the "stop" step.
        const QJsonObject response = m_client.request(kCommands.value(word, word), args({{"threadId", 1}}));
        QVERIFY2(succeeded(response), qPrintable(response["message"].toString()));
    }

    // "REASON LINE [NAME]"
    void stopped(const QString& text)
    {
        const QStringList parts = text.split(' ');
        // When no stop comes in time this is empty and the comparison of the reason ends the step
        // before the stack is asked for. It is kept in a member for a following "message" step.
        m_lastStop = m_client.event("stopped")["body"].toObject();
        QCOMPARE(m_lastStop["reason"].toString(), parts.value(0));
        QCOMPARE(m_lastStop["threadId"].toInt(), 1);
        const QJsonObject top = frames().first().toObject();
        // The star serves pauses of a running loop, where the line depends on timing.
        if (parts.value(1) != "*")
            QCOMPARE(top["line"].toInt(), parts.value(1).toInt());
        // Frame names may contain spaces, so the remaining parts are joined again: "step 2 गणक
        // (फिल्डहरू)" gives the name "गणक (फिल्डहरू)".
        if (parts.size() > 2)
            QCOMPARE(top["name"].toString(), parts.mid(2).join(' '));
    }

    // The stack is requested anew at each use, because frames and their ids belong to the current
    // stop and go stale once the program moves on.
    QJsonArray frames()
    {
        const QJsonObject response = m_client.request("stackTrace", args({{"threadId", 1}}));
        return response["body"]["stackFrames"].toArray();
    }

    QString frameNames()
    {
        QStringList names;
        for (const QJsonValue& frame : frames())
            names << frame["name"].toString();
        return names.join(QStringLiteral(" | "));
    }

    QJsonArray variables(int reference)
    {
        return m_client.request("variables", args({{"variablesReference", reference}}))["body"]["variables"].toArray();
    }

    // Walks the path one name per round. The first round searches all scopes of the top frame, and
    // each later round only the children of the item just found. For वि/अङ्क/"गणित"/1 that is the
    // object, its map, the list [90, 85] and then the item 85.
    void variable(const QString& text)
    {
        const QStringList path = text.section(kArrow, 0, 0).split('/');
        const QString expected = text.section(kArrow, 1);
        QList<int> references;
        const int frameId = frames().first()["id"].toInt();
        const QJsonObject scopes = m_client.request("scopes", args({{"frameId", frameId}}));
        for (const QJsonValue& scope : scopes["body"]["scopes"].toArray())
            references << scope["variablesReference"].toInt();
        QJsonObject found;
        for (const QString& name : path) {
            // Without this reset the item of the previous level would still be set, and the
            // isEmpty() test below would let no new match in.
            found = {};
            for (const int reference : references) {
                for (const QJsonValue& item : variables(reference)) {
                    // The first match wins, so a name found in several scopes is taken from the
                    // one the adapter lists first.
                    if (found.isEmpty() && item["name"].toString() == name)
                        found = item.toObject();
                }
            }
            QVERIFY2(!found.isEmpty(), qPrintable("no variable " + name));
            // From here on the search leaves the scopes and goes on inside the found value.
            references = {found["variablesReference"].toInt()};
        }
        QCOMPARE(found["value"].toString(), expected);
    }

    // eval[@N] EXPR => RESULT, or EXPR !> ERROR
    void evaluate(const QString& word, const QString& text)
    {
        // "eval@1" gives 1, the caller of the top frame; plain "eval" gives 0, the top frame
        // itself.
        const int outer = word.contains('@') ? word.section('@', 1).toInt() : 0;
        const bool fails = text.contains(kFails);
        // The expression is the text before the first separator and the expectation all that
        // follows it. "न + !> ..." sends "न +", and "पढ() => " expects an empty result.
        const QString& separator = fails ? kFails : kArrow;
        const int frameId = frames().at(outer)["id"].toInt();
        const QJsonObject response = m_client.request(
            "evaluate",
            args({{"expression", text.section(separator, 0, 0)}, {"frameId", frameId}, {"context", "watch"}}));
        QCOMPARE(succeeded(response), !fails);
        if (fails)
            QCOMPARE(response["message"].toString(), text.section(separator, 1));
        else
            QCOMPARE(response["body"]["result"].toString(), text.section(separator, 1));
    }

    // The default of -1 keeps an event without an exit code from passing as code 0.
    void exited(int code)
    {
        QCOMPARE(m_client.event("exited")["body"]["exitCode"].toInt(-1), code);
        QVERIFY(!m_client.event("terminated").isEmpty());
    }

    // hasEvent looks just at messages already received and does not wait, so it comes after the
    // terminated event: an exited event sent before that would be among the unread ones by then.
    void terminate()
    {
        QVERIFY(succeeded(m_client.request("terminate")));
        QVERIFY(!m_client.event("terminated").isEmpty());
        QVERIFY(!m_client.hasEvent("exited"));
    }

    // Here the adapter has to end on its own while its input is still open. The closeAndWait call
    // at the end of the session then finds it stopped and simply returns its exit code.
    void disconnect()
    {
        QVERIFY(succeeded(m_client.request("disconnect")));
        QVERIFY(m_client.process().waitForFinished(DapClient::kTimeoutMs));
        QCOMPARE(m_client.process().exitCode(), 0);
    }

    DapClient& m_client;
    QString m_programPath;
    QJsonObject m_lastStop;
};

const char* const kDouble = "कार्य दोब्बर(न)\n"
                            "    राख फल = न * 2\n"
                            "    फर्काऊ फल\n"
                            "अन्त्य\n"
                            "राख क = दोब्बर(4)\n"
                            "लेख क";

const char* const kGreeting = "लेख \"नाम?\"\n"
                              "राख नाम = पढ()\n"
                              "लेख \"नमस्ते \" + नाम";

const char* const kEndless = "राख i = 0\n"
                             "जबसम्म सत्य\n"
                             "    i = i + 1\n"
                             "अन्त्य";

} // namespace

class TestDebug : public QObject {
    Q_OBJECT

private slots:
    void session_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("steps");

        QTest::newRow("stop on entry, then run to the end (a pause while stopped changes nothing)")
            << "लेख \"एक\"\nलेख \"दुई\""
            << QStringList{"launch entry", "start", "stop entry 1 मुख्य कार्यक्रम", "output ", "pause", "continue",
                           "exited 0", "output एक\nदुई\n"};
        // A breakpoint stops before its line runs: at the first stop nothing is printed, and at
        // the second just "1". The bare "break" then removes it so that the remaining rounds
        // finish without a stop.
        QTest::newRow("a breakpoint stops on every round; printed text comes before the stop")
            << "प्रत्येक i भित्र [1, 2, 3]\n    लेख i\nअन्त्य\nलेख \"अन्त्य\""
            << QStringList{"launch", "break 2", "start", "stop breakpoint 2", "var i => 1", "output ",
                           "continue", "stop breakpoint 2", "var i => 2", "output 1\n", "break", "continue",
                           "exited 0", "output 1\n2\n3\nअन्त्य\n"};
        QTest::newRow("a breakpoint with a condition")
            << "राख योग = 0\nप्रत्येक i भित्र [1, 2, 3, 4]\n    योग = योग + i\nअन्त्य\nलेख योग"
            << QStringList{"launch", "break 3 if i == 3", "start", "stop breakpoint 3", "var i => 3",
                           "var योग => 3", "continue", "exited 0", "output 10\n"};
        // The reason is reported in the category "console", which keeps it apart from what the
        // program itself prints.
        QTest::newRow("a condition that cannot be checked stops and says why")
            << "राख क = 1\nलेख क"
            << QStringList{"launch", "break 2 if नभएको > 1", "start", "stop breakpoint 2",
                           "console शर्त 'नभएको > 1' जाँच्न सकिएन: 'नभएको' परिभाषित छैन\n", "continue", "exited 0"};
        QTest::newRow("next steps over a call")
            << kDouble
            << QStringList{"launch entry", "start", "stop entry 5", "next", "stop step 6", "var क => 8",
                           "next", "exited 0", "output 8\n"};
        QTest::newRow("step in, then out back to the call")
            << kDouble
            << QStringList{"launch entry", "start", "stop entry 5", "in", "stop step 2 दोब्बर",
                           "stack दोब्बर | मुख्य कार्यक्रम", "var न => 4", "out", "stop step 5 मुख्य कार्यक्रम",
                           "next", "stop step 6", "var क => 8", "continue", "exited 0"};
        QTest::newRow("next past a function's last line returns to the call")
            << kDouble
            << QStringList{"launch entry", "start", "stop entry 5", "in", "stop step 2", "next", "stop step 3",
                           "var फल => 8", "next", "stop step 5", "next", "stop step 6", "continue", "exited 0"};
        QTest::newRow("step into field set-up and a method")
            << "प्रकार गणक\n    पूर्णाङ्क मान = 10\n    कार्य बढाउ()\n        यो.मान = यो.मान + 1\n    अन्त्य\n"
               "अन्त्य\nराख ग = नयाँ गणक()\nग.बढाउ()\nलेख ग.मान"
            << QStringList{"launch entry", "start", "stop entry 7", "in", "stop step 2 गणक (फिल्डहरू)", "in",
                           "stop step 7", "next", "stop step 8", "in", "stop step 4 गणक.बढाउ", "var यो/मान => 10",
                           "next", "stop step 8", "next", "stop step 9", "continue", "exited 0", "output 11\n"};
        // At the stop the variables and evaluation still work and standard error is empty. The
        // message is written after "continue", when the program ends with code 1. Column 19 is
        // that of the '/' sign.
        QTest::newRow("a run-time error stops at its line with the variables of the moment")
            << "कार्य भाग(क, ख)\n    राख नतिजा = क / ख\n    फर्काऊ नतिजा\nअन्त्य\nलेख \"सुरु\"\nलेख भाग(10, 0)"
            << QStringList{"launch", "start", "stop exception 2 भाग", "message शून्यले भाग गर्न मिल्दैन",
                           "stack भाग | मुख्य कार्यक्रम", "var क => 10", "var ख => 0", "eval क + ख => 10",
                           "output सुरु\n", "stderr ", "continue", "exited 1",
                           "stderr prog.tvk:2:19: शून्यले भाग गर्न मिल्दैन\n"};
        // Keys of a map are listed in the form the language prints them, so a text key is looked
        // up with its quotes, while list items go by their bare index.
        QTest::newRow("a list in a map in an object expands through references")
            << "प्रकार विद्यार्थी\n    राख नाम = \"सीता\"\n    राख अङ्क = {\"गणित\": [90, 85], \"विज्ञान\": [70]}\n"
               "अन्त्य\nराख वि = नयाँ विद्यार्थी()\nलेख वि.नाम"
            << QStringList{"launch", "break 6", "start", "stop breakpoint 6", "var वि => <विद्यार्थी>",
                           "var वि/नाम => सीता", "var वि/अङ्क => {\"गणित\": [90, 85], \"विज्ञान\": [70]}",
                           "var वि/अङ्क/\"गणित\" => [90, 85]", "var वि/अङ्क/\"गणित\"/1 => 85", "continue",
                           "exited 0"};
        QTest::newRow("lines typed in the console are the program's input")
            << kGreeting
            << QStringList{"launch", "start", "waiting", "output नाम?\n", "type सीता", "exited 0",
                           "output नाम?\nनमस्ते सीता\n"};
        // The counting loop keeps the program busy, giving both typed lines time to arrive before
        // the first read. They must be kept and handed out one per read.
        QTest::newRow("lines typed before the program reads wait in order")
            << "राख i = 0\nजबसम्म i < 100000\n    i = i + 1\nअन्त्य\nलेख पढ()\nलेख पढ()"
            << QStringList{"launch", "start", "type पहिलो", "type दोस्रो", "exited 0", "output पहिलो\nदोस्रो\n"};
        // The line typed after "continue" must still reach the read that was interrupted. Until
        // then नाम has no value, hence the failing evaluation.
        QTest::newRow("pause while the program waits for input")
            << kGreeting
            << QStringList{"launch", "start", "waiting", "pause", "stop pause 2",
                           "eval नाम !> 'नाम' परिभाषित छैन", "continue", "type राम", "exited 0",
                           "output नाम?\nनमस्ते राम\n"};
        // Breakpoints are set and cleared here while the program is stopped in the middle of its
        // run, and both changes must take effect at the next "continue".
        QTest::newRow("pause an endless loop, then terminate it")
            << kEndless
            << QStringList{"launch", "start", "pause", "stop pause *", "break 3", "continue",
                           "stop breakpoint 3", "break", "continue", "pause", "stop pause *", "eval i > 0 => सत्य",
                           "terminate"};
        // Every session ends with the end of the adapter's input.
        QTest::newRow("the end of the input ends a running program") << kEndless << QStringList{"launch", "start"};
        QTest::newRow("the end of the input ends a program waiting for input")
            << kGreeting << QStringList{"launch", "start", "waiting"};
        QTest::newRow("disconnect ends a running program")
            << kEndless << QStringList{"launch", "start", "disconnect"};
        QTest::newRow("evaluate in the selected frame")
            << kDouble
            << QStringList{"launch", "break 3", "start", "stop breakpoint 3", "eval न * 10 => 40",
                           "eval फल => 8", "eval दोब्बर(न + 1) => 10", "eval [न, \"क\", सत्य] => [4, \"क\", सत्य]",
                           "eval@1 न !> 'न' परिभाषित छैन", "eval@1 दोब्बर(1) => 2", "eval न + !> "
                           "अभिव्यक्ति अपेक्षित थियो, तर फाइलको अन्त्य भेटियो",
                           "eval बन्द(2) !> मूल्याङ्कनमा बन्द() ले कार्यक्रम अन्त्य गर्दैन", "eval पढ() => ",
                           "eval न => 4", "continue", "exited 0", "output 8\n"};
        // The list holds 300 items, but its one-line value ends with "…" after the first 200, 0 to
        // 199. Item 299 is therefore reachable just by expanding the list.
        QString firstItems;
        for (int i = 0; i < 200; ++i)
            firstItems += QString::number(i) + ", ";
        QTest::newRow("a long list shows its first items, and all of them expanded")
            << "राख स = []\nराख i = 0\nजबसम्म i < 300\n    जोड(स, i)\n    i = i + 1\nअन्त्य\nलेख लम्बाइ(स)"
            << QStringList{"launch", "break 7", "start", "stop breakpoint 7", "var स => [" + firstItems + "…]",
                           "var स/299 => 299", "continue", "exited 0", "output 300\n"};
        // The breakpoint is still accepted as placed, but the run passes over it. The error goes
        // straight to standard error and exit code 1, with no stop that would need a "continue".
        QTest::newRow("without debugging, breakpoints and errors do not stop the program")
            << "लेख 1\nलेख 1 / 0"
            << QStringList{"launch nodebug", "break 1", "start", "exited 1", "output 1\n",
                           "stderr prog.tvk:2:7: शून्यले भाग गर्न मिल्दैन\n"};
        QTest::newRow("बन्द ends the program with its exit code")
            << "लेख \"क\"\nबन्द(3)\nलेख \"ख\"" << QStringList{"launch", "start", "exited 3", "output क\n"};
    }

    // The program is written before the adapter starts in that folder, since launch refers to it
    // by its relative name.
    void session()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        QVERIFY(writeProgram(dir, source));
        DapClient client(dir.path());
        Script(client, dir.filePath(QStringLiteral("prog.tvk"))).run(steps);
        // A failed step ends only the script, so the test has to return here itself. The client's
        // destructor then kills an adapter that is still running.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(client.closeAndWait(), 0); // whatever the program is doing
    }

    // Where breakpoints land: on the line's statement, or the next one of
    // the same function; nowhere when there is none.
    void placesBreakpoints_data()
    {
        // The line numbers refer to the program in placesBreakpoints, where they are marked at the
        // end of each source line.
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("placed"); // 0: not placed

        QTest::newRow("a statement") << 6 << 6;
        QTest::newRow("a function's header: its first statement") << 1 << 3;
        QTest::newRow("a comment inside a function") << 2 << 3;
        QTest::newRow("नत्र: the first statement after it") << 5 << 6;
        QTest::newRow("the end of an if block: the next statement") << 7 << 8;
        QTest::newRow("a function's end, then another function") << 9 << 0;
        QTest::newRow("a class's header: its first field") << 10 << 11;
        QTest::newRow("a blank line between top-level statements") << 14 << 15;
        QTest::newRow("past the last line") << 40 << 0;
    }

    // configurationDone is never sent, so the program does not run: placing depends on the loaded
    // source alone. A refused breakpoint must carry a message saying why.
    void placesBreakpoints()
    {
        QFETCH(int, line);
        QFETCH(int, placed);
        QTemporaryDir dir;
        QVERIFY(writeProgram(dir, "कार्य च(क)\n"       // 1
                                  "    # टिप्पणी\n"       // 2
                                  "    यदि क > 1\n"    // 3
                                  "        लेख 1\n"      // 4
                                  "    नत्र\n"             // 5
                                  "        लेख 2\n"      // 6
                                  "    अन्त्य\n"          // 7
                                  "    फर्काऊ क\n"      // 8
                                  "अन्त्य\n"              // 9
                                  "प्रकार व\n"            // 10
                                  "    राख ख = 1\n"    // 11
                                  "अन्त्य\n"              // 12
                                  "च(1)\n"                // 13
                                  "\n"                    // 14
                                  "च(2)\n"));             // 15
        DapClient client(dir.path());
        client.initialize();
        QVERIFY(succeeded(client.request("launch", args({{"program", "prog.tvk"}}))));
        const QJsonObject response = client.request(
            "setBreakpoints", args({{"source", args({{"path", dir.filePath("prog.tvk")}})},
                                    {"breakpoints", QJsonArray{args({{"line", line}})}}}));
        const QJsonObject breakpoint = response["body"]["breakpoints"][0].toObject();
        QCOMPARE(breakpoint["verified"].toBool(), placed != 0);
        if (placed != 0)
            QCOMPARE(breakpoint["line"].toInt(), placed);
        else
            QVERIFY(!breakpoint["message"].toString().isEmpty());
    }

    void breakpointsAskedForBeforeLaunchArePlacedAtLaunch()
    {
        QTemporaryDir dir;
        QVERIFY(writeProgram(dir, kDouble));
        DapClient client(dir.path());
        client.initialize();
        const QJsonObject early = client.request(
            "setBreakpoints", args({{"source", args({{"path", dir.filePath("prog.tvk")}})},
                                    {"breakpoints", QJsonArray{args({{"line", 1}})}}}));
        // The default of true makes a missing "verified" fail, because it could otherwise pass for
        // the expected false.
        QCOMPARE(early["body"]["breakpoints"][0]["verified"].toBool(true), false);
        // Sent ahead of launch on purpose: the program must then start as soon as it is launched,
        // with no further request, and run into the breakpoint.
        QVERIFY(succeeded(client.request("configurationDone")));
        QVERIFY(succeeded(client.request("launch", args({{"program", "prog.tvk"}}))));
        const QJsonObject changed = client.event("breakpoint")["body"].toObject();
        QCOMPARE(changed["reason"].toString(), QStringLiteral("changed"));
        QCOMPARE(changed["breakpoint"]["verified"].toBool(), true);
        QCOMPARE(changed["breakpoint"]["line"].toInt(), 2);
        QCOMPARE(client.event("stopped")["body"]["reason"].toString(), QStringLiteral("breakpoint"));
        QCOMPARE(client.closeAndWait(), 0);
    }

    void linesAndColumnsAsTheClientCountsThem()
    {
        QTemporaryDir dir;
        QVERIFY(writeProgram(dir, kDouble));
        DapClient client(dir.path());
        client.initialize(args({{"linesStartAt1", false}, {"columnsStartAt1", false}}));
        QVERIFY(succeeded(client.request("launch", args({{"program", "prog.tvk"}}))));
        const QJsonObject placed = client.request(
            "setBreakpoints", args({{"source", args({{"path", dir.filePath("prog.tvk")}})},
                                    {"breakpoints", QJsonArray{args({{"line", 1}})}}}));
        QCOMPARE(placed["body"]["breakpoints"][0]["line"].toInt(), 1);
        client.request("configurationDone");
        QVERIFY(!client.event("stopped").isEmpty());
        const QJsonObject trace = client.request("stackTrace", args({{"threadId", 1}}));
        const QJsonObject top = trace["body"]["stackFrames"][0].toObject();
        QCOMPARE(top["line"].toInt(), 1);
        QCOMPARE(top["column"].toInt(), 4); // "    राख": the statement starts after four spaces
        QCOMPARE(client.closeAndWait(), 0);
    }

    // What a failing program prints and its exit code are those of `tarvik run`.
    void endsAsTarvikRunDoes_data()
    {
        // The rows cover three ways to end: an error while running, which stops the debugger
        // first, errors that keep the program from starting, and an exit code chosen by the
        // program.
        QTest::addColumn<QString>("source");

        QTest::newRow("a run-time error") << "लेख \"क\"\nराख स = [1]\nलेख स[3]";
        QTest::newRow("errors found before running") << "लेख (\nराख = 5";
        QTest::newRow("बन्द with a code") << "बन्द(7)";
    }

    // The expected texts and code come from running the same file without the debugger, so this
    // keeps holding when the wording of a message changes.
    void endsAsTarvikRunDoes()
    {
        QFETCH(QString, source);
        QTemporaryDir dir;
        QVERIFY(writeProgram(dir, source));
        const TarvikResult expected = runTarvik({"run", "prog.tvk"}, dir.path());
        QVERIFY(expected.finishedNormally);
        DapClient client(dir.path());
        client.initialize();
        QVERIFY(succeeded(client.request("launch", args({{"program", "prog.tvk"}}))));
        client.request("configurationDone");
        // Takes whichever comes first, because just the run-time error stops before it ends.
        const QJsonObject end = client.waitFor([](const QJsonObject& m) {
            return m["event"] == "stopped" || m["event"] == "exited";
        });
        if (end["event"] == "stopped") {
            QCOMPARE(end["body"]["reason"].toString(), QStringLiteral("exception"));
            // The error text is written and the program ended only once it is continued.
            client.request("continue", args({{"threadId", 1}}));
        }
        // waitFor removes what it returns, so an exited event already taken above must be reused.
        // Waiting for a second one would run into the timeout.
        const QJsonObject exited = end["event"] == "exited" ? end : client.event("exited");
        QCOMPARE(exited["body"]["exitCode"].toInt(-1), expected.exitCode);
        QVERIFY(!client.event("terminated").isEmpty());
        QCOMPARE(client.output("stdout"), expected.out);
        QCOMPARE(client.output("stderr"), expected.err);
        QCOMPARE(client.closeAndWait(), 0);
    }

    // The failure comes back as the response to launch, with the name as it was given. The adapter
    // itself stays up and exits with 0 once its input is closed.
    void launchOfAMissingFileFails()
    {
        QTemporaryDir dir;
        DapClient client(dir.path());
        client.initialize();
        const QJsonObject response = client.request("launch", args({{"program", "नभएको.tvk"}}));
        QVERIFY(!succeeded(response));
        QCOMPARE(response["message"].toString(), QStringLiteral("नभएको.tvk: फाइल पढ्न सकिएन"));
        QCOMPARE(client.closeAndWait(), 0);
    }

    // Nonsense on the wire is reported on standard error or answered with
    // an error; the adapter keeps serving.
    void survivesMalformedMessages_data()
    {
        // Rows marked as answered contain a readable seq of 77, so an error response can refer to
        // it. The others offer no request to answer.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("answered"); // the request with seq 77 gets a response

        // The two bytes after the header belong to no message and run straight into the header of
        // the next request, which must still be recognised.
        QTest::newRow("no Content-Length") << QByteArray("X-Other: 1\r\n\r\n{}") << false;
        QTest::newRow("a length that is no number") << QByteArray("Content-Length: abc\r\n\r\n") << false;
        QTest::newRow("broken JSON") << DapClient::frame("{\"seq\": 1,") << false;
        QTest::newRow("a lone closing brace") << DapClient::frame("}") << false;
        QTest::newRow("JSON that is no object") << DapClient::frame("[1, 2]") << false;
        // The brackets are never closed, and their depth must not bring down the adapter's JSON
        // reader.
        QTest::newRow("deeply nested JSON") << DapClient::frame(QByteArray(100000, '[')) << false;
        QTest::newRow("an event from the client")
            << DapClient::frame(R"({"seq":1,"type":"event","event":"x"})") << false;
        QTest::newRow("a request without a command") << DapClient::frame(R"({"seq":77,"type":"request"})") << true;
        QTest::newRow("an unknown command") << DapClient::frame(R"({"seq":77,"type":"request","command":"x"})") << true;
        // The command holds both a byte that is not valid UTF-8 and an escape for half of a
        // surrogate pair, yet seq stays readable and must be answered.
        QTest::newRow("invalid UTF-8 and a lone surrogate")
            << DapClient::frame("{\"seq\":77,\"type\":\"request\",\"command\":\"\xff\\ud800\"}") << true;
        QTest::newRow("arguments of the wrong types")
            << DapClient::frame(R"({"seq":77,"type":"request","command":"setBreakpoints","arguments":[1]})") << true;
    }

    // The bytes bypass the client's numbering, whose first own request gets seq 1, so the response
    // to 77 cannot be confused with it. The "threads" request that follows proves that the adapter
    // still reads messages, and it is answered even though nothing was initialized or launched.
    void survivesMalformedMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, answered);
        QTemporaryDir dir;
        DapClient client(dir.path());
        client.sendRaw(bytes);
        if (answered) {
            const QJsonObject response = client.response(77);
            QVERIFY(!response.isEmpty());
        }
        const QJsonObject response = client.request("threads");
        QVERIFY(succeeded(response));
        QCOMPARE(response["body"]["threads"][0]["id"].toInt(), 1);
        QCOMPARE(client.closeAndWait(), 0);
    }
};

QTEST_APPLESS_MAIN(TestDebug)
#include "tst_debug.moc"
