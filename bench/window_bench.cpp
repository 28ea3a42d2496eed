// Start-up, memory, typing, opening and tab-switching figures of the whole IDE
// window, and of a minimal Qt Widgets program (a QMainWindow holding a bare
// QPlainTextEdit) built from this same file with the same flags, as the
// reference.
//
//   window_bench startup            milliseconds from launch to the first painted window
//                                   (the launcher passes its clock in BENCH_LAUNCH_NS)
//   window_bench memory [FOLDER]    resident memory in KiB once the window is shown; the
//                                   IDE opens FOLDER and every file in it as a tab
//   window_bench typing FILE [KEYS] per-keystroke time in microseconds from the key event
//                                   to the end of the repaint, KEYS keys (1,000) typed at
//                                   the start of FILE's middle line; prints p50, p99 and the longest
//                                   UI-thread block while typing and in the 3 s after
//   window_bench open FILE          the longest UI-thread block (ms, wall clock and the
//                                   thread's CPU time) while FILE opens, the time (ms)
//                                   until all of it is in the editor and until all of it
//                                   is coloured (the IDE's);
//                                   the IDE opens it as the user does (Ctrl+P, its name,
//                                   Enter), the reference with setPlainText
//   window_bench switch FILE OTHER  (IDE only) the longest UI-thread block (ms, wall and CPU) while
//                                   Ctrl+Tab goes back and forth between the two files
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "block_monitor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#ifdef TARVIK_BENCH_IDE
#include "app/application.h"
#include "app/tarvik_desktop_ide.h"
#include "features/editor/code_editor.h"
#include "features/editor/document_highlighter.h"
#include "features/editor/editor_document.h"
#include "features/project/project_service.h"
#endif

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Runs action once the window has painted for the first time.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> action)
        : QObject(window)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_action) {
            QTimer::singleShot(0, this, std::exchange(m_action, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Runs the event loop (blocking in it like an application does, never
// sleeping outside it) until ready() holds; false after 60 s.
bool runUntil(const std::function<bool()> &ready)
{
    if (ready())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return ready();
}

std::unique_ptr<QWidget> makeWindow()
{
#ifdef TARVIK_BENCH_IDE
    application::prepare();
    return std::make_unique<TarvikDesktopIDE>();
#else
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QPlainTextEdit(window.get()));
    window->resize(1280, 800);
    return window;
#endif
}

int startup(QWidget &window)
{
    const char *launch = std::getenv("BENCH_LAUNCH_NS");
    const long long start = launch ? std::atoll(launch) : nowNs();
    new FirstPaint(&window, [start] {
        std::printf("%.1f\n", double(nowNs() - start) / 1e6);
        QCoreApplication::quit();
    });
    window.show();
    return QCoreApplication::exec();
}

bool showWindow(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

#ifdef TARVIK_BENCH_IDE
ProjectService &projectOf(QWidget &window)
{
    return static_cast<TarvikDesktopIDE &>(window).services().project;
}

bool openProject(QWidget &window, const QString &folder)
{
    ProjectService &project = projectOf(window);
    project.openProject(folder);
    return runUntil([&] { return !project.isScanning() && !project.files().isEmpty(); });
}

void openEveryFile(ProjectService &project, const QList<ProjectFile> &nodes)
{
    for (const ProjectFile &node : nodes) {
        if (node.isDirectory)
            openEveryFile(project, node.children);
        else
            project.openTab(node);
    }
}

// The active tab's editor once all of its file has arrived.
CodeEditor *loadedEditor(QWidget &window, const QString &fileName)
{
    CodeEditor *editor = nullptr;
    for (CodeEditor *candidate : window.findChildren<CodeEditor *>()) {
        if (candidate->isVisible())
            editor = candidate;
    }
    const std::optional<QString> &active = projectOf(window).activePath();
    const bool ready = editor && active && active->endsWith(fileName) && !editor->isReadOnly();
    return ready ? editor : nullptr;
}

struct Opened
{
    QPlainTextEdit *editor = nullptr;
    double longestBlockMs = 0;
    double longestBlockCpuMs = 0;
    double totalMs = 0;
};

// As the user does: Ctrl+P, the file's name, Enter; the UI thread is watched
// from the Enter until the whole file is in the editor.
Opened openFile(QWidget &window, const QString &file)
{
    const QString fileName = file.section(QLatin1Char('/'), -1);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(200);
    QTest::keyClicks(QApplication::focusWidget(), fileName);
    UiBlockMonitor monitor;
    QElapsedTimer total;
    monitor.start();
    QTimer::singleShot(0, [&] {
        total.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Opened opened;
    runUntil([&] { return total.isValid() && (opened.editor = loadedEditor(window, fileName)); });
    opened.totalMs = total.nsecsElapsed() / 1e6;
    monitor.stop();
    opened.longestBlockMs = monitor.longestMs();
    opened.longestBlockCpuMs = monitor.longestCpuMs();
    return opened;
}
#else
struct Opened
{
    QPlainTextEdit *editor = nullptr;
    double longestBlockMs = 0;
    double longestBlockCpuMs = 0;
    double totalMs = 0;
};

// The reference: the file's text put into the bare editor in one call.
Opened openFile(QWidget &window, const QString &file)
{
    Opened opened;
    opened.editor = window.findChild<QPlainTextEdit *>();
    UiBlockMonitor monitor;
    QElapsedTimer total;
    monitor.start();
    bool done = false;
    QTimer::singleShot(0, [&] {
        total.start();
        QFile source(file);
        if (source.open(QIODevice::ReadOnly))
            opened.editor->setPlainText(QString::fromUtf8(source.readAll()));
        done = true;
    });
    runUntil([&] { return done; });
    opened.totalMs = total.nsecsElapsed() / 1e6;
    monitor.stop();
    opened.longestBlockMs = monitor.longestMs();
    opened.longestBlockCpuMs = monitor.longestCpuMs();
    return opened;
}
#endif

bool prepareFolder(QWidget &window, const QString &file)
{
#ifdef TARVIK_BENCH_IDE
    return openProject(window, file.section(QLatin1Char('/'), 0, -2));
#else
    Q_UNUSED(window);
    Q_UNUSED(file);
    return true;
#endif
}

int memory(QWidget &window, const QString &folder)
{
    if (!showWindow(window))
        return 1;
#ifdef TARVIK_BENCH_IDE
    if (!folder.isEmpty()) {
        ProjectService &project = projectOf(window);
        openProject(window, folder);
        openEveryFile(project, project.files());
    }
#else
    Q_UNUSED(folder);
#endif
    QTest::qWait(500);
    std::printf("%ld\n", residentKiB());
    return 0;
}

int typing(QWidget &window, const QString &file, int keys)
{
    if (!showWindow(window) || !prepareFolder(window, file))
        return 1;
    QPlainTextEdit *editor = openFile(window, file).editor;
    if (!editor) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(file));
        return 1;
    }
    editor->setFocus();
    QTextCursor cursor(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
    editor->setTextCursor(cursor);
    QCoreApplication::processEvents();
    std::vector<double> micros;
    for (int i = 0; i < keys; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        QTest::keyClick(editor, Qt::Key_A);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    // What arrives once the typing stops (a language server's check of the
    // whole text) must not hold the window either.
    UiBlockMonitor monitor;
    monitor.start();
    QTest::qWait(3000);
    monitor.stop();
    std::sort(micros.begin(), micros.end());
    std::printf("%.0f %.0f %.0f\n", micros[micros.size() / 2], micros[micros.size() * 99 / 100],
                std::max(micros.back(), monitor.longestMs() * 1000));
    return 0;
}

int openTimes(QWidget &window, const QString &file)
{
    if (!showWindow(window) || !prepareFolder(window, file))
        return 1;
    const Opened opened = openFile(window, file);
    if (!opened.editor) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(file));
        return 1;
    }
    double colouredMs = opened.totalMs;
#ifdef TARVIK_BENCH_IDE
    // The colours go on arriving in later turns, the window answering meanwhile.
    QElapsedTimer colouring;
    colouring.start();
    const DocumentHighlighter &highlighter = EditorDocument::of(*opened.editor->document()).highlighter();
    runUntil([&] { return !highlighter.isHighlightPending(); });
    colouredMs += colouring.nsecsElapsed() / 1e6;
#endif
    std::printf("%.1f %.1f %.1f %.1f\n", opened.longestBlockMs, opened.longestBlockCpuMs, opened.totalMs, colouredMs);
    return 0;
}

#ifdef TARVIK_BENCH_IDE
// Ctrl+Tab twenty times, each in its own event-loop turn 50 ms apart, each
// followed by its repaint.
int switchTabs(QWidget &window, const QString &file, const QString &other)
{
    if (!showWindow(window) || !prepareFolder(window, file) || !openFile(window, other).editor
        || !openFile(window, file).editor) {
        std::fprintf(stderr, "could not open %s and %s\n", qPrintable(file), qPrintable(other));
        return 1;
    }
    QTest::qWait(500);
    UiBlockMonitor monitor;
    monitor.start();
    int switches = 0;
    QTimer keys;
    keys.setInterval(50);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ++switches;
    });
    keys.start();
    runUntil([&] { return switches >= 20; });
    keys.stop();
    QTest::qWait(100);
    monitor.stop();
    std::printf("%.1f %.1f\n", monitor.longestMs(), monitor.longestCpuMs());
    return 0;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("startup");
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::unique_ptr<QWidget> window = makeWindow();
    if (mode == QLatin1String("startup"))
        return startup(*window);
    if (mode == QLatin1String("memory"))
        return memory(*window, argument);
    if (mode == QLatin1String("typing"))
        return typing(*window, argument, argc > 3 ? std::atoi(argv[3]) : 1000);
    if (mode == QLatin1String("open"))
        return openTimes(*window, argument);
#ifdef TARVIK_BENCH_IDE
    if (mode == QLatin1String("switch") && argc > 3)
        return switchTabs(*window, argument, QString::fromLocal8Bit(argv[3]));
#endif
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
