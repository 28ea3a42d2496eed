/*
 * Runs small programs in a real debug session and checks what DebugConsole shows and how its input
 * line behaves. init() joins a fresh console to a fresh session, and the tests start a program
 * through the session, wait for a stop and then type into the console. A line typed while the
 * program is stopped is evaluated, and one typed while the program waits for input is sent to it.
 * Output arrives from another process, so the tests wait for texts with a time limit.
 */
#include "features/debug/debug_console.h"

#include "core/colors.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/debug/debug_session.h"

#include "debug_support.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTest>

using namespace debug_support;

class TstDebugConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsOutputAndTheEnd();
    void evaluatesWhileStopped();
    void sendsInputWhileTheProgramWaits();
    void runtimeErrorInRed();
    void inputLineOnlyDuringASession();

private:
    QString write(const QString &text);
    void type(const QString &line);

    QTemporaryDir m_dir;
    ZoomController m_zoom;
    // Declared after m_zoom, because members are built in this order and the theme takes the
    // controller.
    Theme m_theme{m_zoom};
    DebugSession *m_session = nullptr;
    DebugConsole *m_console = nullptr;
};

void TstDebugConsole::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(realTarvikIsBuilt());
    putRealTarvikFirstOnPath();
}

void TstDebugConsole::init()
{
    m_session = new DebugSession(this);
    m_console = new DebugConsole(*m_session, m_theme);
    m_console->resize(500, 300);
    m_console->show();
}

void TstDebugConsole::cleanup()
{
    // The console holds on to the session it was given, so it goes first.
    delete m_console;
    delete m_session;
}

QString TstDebugConsole::write(const QString &text)
{
    const QString path = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("main.tvk")));
    return writeFile(path, text) ? path : QString();
}

void TstDebugConsole::type(const QString &line)
{
    m_console->inputField()->setText(line);
    QTest::keyClick(m_console->inputField(), Qt::Key_Return);
}

void TstDebugConsole::showsOutputAndTheEnd()
{
    QVERIFY(m_session->start(write(QStringLiteral("लेख \"नमस्ते\"\nलेख 42\n")), {2}));
    QVERIFY(waitForStop(*m_session, 0));
    m_session->continueRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_console->outputView()->toPlainText().contains(QStringLiteral("निकास कोड 0")),
                             timeoutMs);
    // The whole text is compared, so an extra or misplaced line fails as well.
    QCOMPARE(m_console->outputView()->toPlainText(), QStringLiteral("डिबग सुरु भयो: main.tvk\n"
                                                                    "नमस्ते\n"
                                                                    "42\n"
                                                                    "प्रोग्राम सकियो (निकास कोड 0)\n"));
}

void TstDebugConsole::evaluatesWhileStopped()
{
    QVERIFY(m_session->start(write(QStringLiteral("राख क = 6\nराख ख = [क, क * 2]\nलेख ख\n")), {3}));
    QVERIFY(waitForStop(*m_session, 0));
    type(QStringLiteral("ख[1] + क"));
    // The list is [6, 12], so its second item plus 6 gives 18.
    QTRY_VERIFY_WITH_TIMEOUT(m_console->text().endsWith(QStringLiteral("› ख[1] + क\n18\n")), timeoutMs);
    QVERIFY(m_console->inputField()->text().isEmpty());
    type(QStringLiteral("ग"));
    // A failed evaluation shows its message where the value would stand.
    QTRY_VERIFY_WITH_TIMEOUT(m_console->text().endsWith(QStringLiteral("› ग\n'ग' परिभाषित छैन\n")), timeoutMs);
    // The last line typed comes back with Up.
    QTest::keyClick(m_console->inputField(), Qt::Key_Up);
    QCOMPARE(m_console->inputField()->text(), QStringLiteral("ग"));
}

void TstDebugConsole::sendsInputWhileTheProgramWaits()
{
    // The spy exists before the program starts, so the first request cannot be missed.
    QSignalSpy wanted(m_console, &DebugConsole::inputWanted);
    QVERIFY(m_session->start(write(QStringLiteral("लेख \"नाम?\"\nराख नाम = पढ()\nलेख \"नमस्ते \" + नाम\n")), {1}));
    QVERIFY(waitForStop(*m_session, 0));
    m_session->continueRun();
    QVERIFY(wanted.wait(timeoutMs));
    QVERIFY(m_console->inputField()->placeholderText().contains(QStringLiteral("इनपुट पर्खिरहेको")));
    type(QStringLiteral("गीता"));
    // The typed line itself is shown between the program's question and its answer.
    QTRY_VERIFY_WITH_TIMEOUT(m_console->text().contains(QStringLiteral("नाम?\nगीता\nनमस्ते गीता\n")), timeoutMs);
}

void TstDebugConsole::runtimeErrorInRed()
{
    QVERIFY(m_session->start(write(QStringLiteral("राख स = [1]\nलेख स[3]\n")), {2}));
    QVERIFY(waitForStop(*m_session, 0));
    m_session->stepOver();
    QTRY_VERIFY_WITH_TIMEOUT(m_console->text().contains(QStringLiteral("त्रुटिमा रोकियो: ")), timeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_console->outputView()->document()->isEmpty(), timeoutMs);
    // The program prints nothing, so block 0 is the line about the start and block 1 is the error.
    const QTextBlock errorLine = m_console->outputView()->document()->findBlockByNumber(1);
    QVERIFY(errorLine.text().startsWith(QStringLiteral("त्रुटिमा रोकियो: ")));
    QCOMPARE(errorLine.begin().fragment().charFormat().foreground().color(), colors::of(colors::errorBright));
}

void TstDebugConsole::inputLineOnlyDuringASession()
{
    QVERIFY(!m_console->inputField()->isEnabled());
    // Without breakpoints the session still stops once, before the first statement, so the wait
    // below ends.
    QVERIFY(m_session->start(write(QStringLiteral("लेख 1\n")), {}));
    QVERIFY(waitForStop(*m_session, 0));
    QVERIFY(m_console->inputField()->isEnabled());
    m_session->stop();
    // The input line must be closed as soon as stop() returns, while the closing text may come a
    // little later.
    QVERIFY(!m_console->inputField()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_console->outputView()->toPlainText().endsWith(QStringLiteral("डिबग सत्र रोकियो\n")),
                             timeoutMs);
}

QTEST_MAIN(TstDebugConsole)
#include "tst_debug_console.moc"
