// Start-up, memory and typing figures of the whole IDE window, and of a
// minimal Qt Widgets program (a QMainWindow holding a QPlainTextEdit) built from
// this same file with the same flags, as the reference.
//
//   window_bench startup            milliseconds from launch to the first painted window
//                                   (the launcher passes its clock in BENCH_LAUNCH_NS)
//   window_bench memory [FOLDER]    resident memory in KiB once the window is shown; the
//                                   IDE opens FOLDER and every file in it as a tab
//   window_bench typing FILE        (IDE only) per-keystroke time in microseconds from the
//                                   key event to the end of the repaint, 1,000 keys
//                                   typed in the middle of FILE; prints p50 and p99
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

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

#ifdef TARVIK_BENCH_IDE
bool waitFor(const std::function<bool()> &ready)
{
    return QTest::qWaitFor(ready, 30000);
}

ProjectService &projectOf(QWidget &window)
{
    return static_cast<TarvikDesktopIDE &>(window).services().project;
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

// Opens the project and one file as the user does: Ctrl+P, its name, Enter.
CodeEditor *openInEditor(QWidget &window, const QString &folder, const QString &fileName)
{
    ProjectService &project = projectOf(window);
    project.openProject(folder);
    if (!waitFor([&] { return !project.isScanning() && !project.files().isEmpty(); }))
        return nullptr;
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QTest::qWait(200);
    QTest::keyClicks(QApplication::focusWidget(), fileName);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    CodeEditor *editor = nullptr;
    waitFor([&] {
        editor = window.findChild<CodeEditor *>();
        return editor && editor->isVisible() && editor->document()->blockCount() > 1;
    });
    return editor;
}
#endif

int memory(QWidget &window, const QString &folder)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
#ifdef TARVIK_BENCH_IDE
    if (!folder.isEmpty()) {
        ProjectService &project = projectOf(window);
        project.openProject(folder);
        waitFor([&] { return !project.isScanning() && !project.files().isEmpty(); });
        openEveryFile(project, project.files());
    }
#else
    Q_UNUSED(folder);
#endif
    QTest::qWait(500);
    std::printf("%ld\n", residentKiB());
    return 0;
}

#ifdef TARVIK_BENCH_IDE
int typing(QWidget &window, const QString &file)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    CodeEditor *editor = openInEditor(window, file.section(QLatin1Char('/'), 0, -2), file.section(QLatin1Char('/'), -1));
    if (!editor) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(file));
        return 1;
    }
    editor->setFocus();
    QTextCursor cursor(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
    editor->setTextCursor(cursor);
    QCoreApplication::processEvents();
    std::vector<double> micros;
    for (int i = 0; i < 1000; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        QTest::keyClick(editor, Qt::Key_A);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%.0f %.0f\n", micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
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
#ifdef TARVIK_BENCH_IDE
    if (mode == QLatin1String("typing"))
        return typing(*window, argument);
#endif
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
