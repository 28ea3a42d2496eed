#include "core/platform.h"

#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace platform {

QString compilerProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("tarvik.exe");
#else
    return QStringLiteral("tarvik");
#endif
}

QString shellProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("cmd.exe");
#else
    return QStringLiteral("/bin/sh");
#endif
}

QStringList shellArguments(const QString &commandLine)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("/S"), QStringLiteral("/C"), commandLine};
#else
    return {QStringLiteral("-c"), commandLine};
#endif
}

bool isAbsoluteWindowsPath(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return path.startsWith(QStringLiteral("\\\\")) || drive.match(path).hasMatch();
}

bool isAbsolutePath(const QString &path)
{
#ifdef Q_OS_WIN
    return isAbsoluteWindowsPath(path);
#else
    return path.startsWith(QLatin1Char('/'));
#endif
}

#ifdef Q_OS_WIN
namespace {

const QString jobObjectName = QStringLiteral("tarvikProcessJob");

// Owns the job object of one process; closing the last handle of a job with
// "kill on close" ends every process in it.
class JobObject : public QObject
{
public:
    explicit JobObject(QProcess &process)
        : QObject(&process)
        , m_job(CreateJobObjectW(nullptr, nullptr))
    {
        setObjectName(jobObjectName);
        if (!m_job)
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    ~JobObject() override
    {
        if (m_job)
            CloseHandle(m_job);
    }
    void assign(QProcess &process)
    {
        HANDLE handle = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                                    static_cast<DWORD>(process.processId()));
        if (!handle)
            return;
        AssignProcessToJobObject(m_job, handle);
        CloseHandle(handle);
    }
    void terminate()
    {
        if (m_job)
            TerminateJobObject(m_job, 1);
    }

private:
    HANDLE m_job;
};

JobObject *jobOf(QProcess &process)
{
    // A plain QObject lookup: JobObject has no meta-object of its own.
    return static_cast<JobObject *>(process.findChild<QObject *>(jobObjectName, Qt::FindDirectChildrenOnly));
}

} // namespace
#endif

void setShellCommand(QProcess &process, const QString &commandLine)
{
    process.setProgram(shellProgram());
#ifdef Q_OS_WIN
    // cmd.exe has its own quoting rules: with /S it takes everything between
    // the first and the last quote as the command line, unchanged.
    process.setNativeArguments(QStringLiteral("/S /C \"%1\"").arg(commandLine));
#else
    process.setArguments(shellArguments(commandLine));
#endif
}

#ifndef Q_OS_WIN
namespace {

// The process groups alive now, for the signal handler: a fixed table of
// atomics is all a handler may touch. A group that does not fit is only
// missed by the handler; killProcessTree still reaches it.
std::array<std::atomic<pid_t>, 256> liveGroups{};
int quitPipe[2] = {-1, -1};

void rememberGroup(pid_t group)
{
    for (std::atomic<pid_t> &slot : liveGroups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void forgetGroup(pid_t group)
{
    for (std::atomic<pid_t> &slot : liveGroups) {
        pid_t expected = group;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

void onTerminationSignal(int)
{
    for (const std::atomic<pid_t> &slot : liveGroups) {
        if (const pid_t group = slot.load(); group > 0)
            ::kill(-group, SIGKILL);
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
}

} // namespace
#endif

void prepareProcessGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    auto *job = new JobObject(process);
    QObject::connect(&process, &QProcess::started, job, [job, &process] { job->assign(process); });
    // The group that interruptProcessTree sends its break to.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_NEW_PROCESS_GROUP;
    });
#else
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        // Started in the background by a shell, the IDE may ignore Ctrl+C and
        // its children would inherit that: each group gets the default back,
        // as a shell gives its foreground jobs.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &standard, nullptr);
        ::sigaction(SIGQUIT, &standard, nullptr);
#ifdef Q_OS_LINUX
        // Killed with the IDE even when nothing of it can run any more (SIGKILL);
        // a parent that died before this line is caught by the second test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#endif
    });
    // The group outlives its leader when the leader's children go on: it is
    // forgotten only with the QProcess, as killProcessTree reaches it till then.
    QObject::connect(&process, &QProcess::started, &process, [&process] {
        const auto group = static_cast<pid_t>(process.processId());
        rememberGroup(group);
        QObject::connect(&process, &QObject::destroyed, &process, [group] { forgetGroup(group); });
    });
#endif
}

void lowerPriority(QProcess &process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [previous = process.createProcessArgumentsModifier()](QProcess::CreateProcessArguments *arguments) {
            if (previous)
                previous(arguments);
            arguments->flags |= BELOW_NORMAL_PRIORITY_CLASS;
        });
#else
    process.setChildProcessModifier([previous = process.childProcessModifier()] {
        if (previous)
            previous();
        [[maybe_unused]] const int niceness = ::nice(19);
    });
#endif
}

void endChildrenWithTheApplication()
{
#ifndef Q_OS_WIN
    if (quitPipe[0] >= 0 || ::pipe(quitPipe) != 0)
        return;
    ::fcntl(quitPipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(quitPipe[1], F_SETFD, FD_CLOEXEC);
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(quitPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
#endif
}

void killProcessTree(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
#ifdef Q_OS_WIN
    if (JobObject *job = jobOf(process))
        job->terminate();
    process.kill();
#else
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
#endif
}

bool interruptProcessTree(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return false;
    const qint64 pid = process.processId();
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    // A console event reaches only processes that share the sender's console.
    // Started from a console, the IDE shares its own with its children;
    // otherwise each child has a hidden console, which the IDE borrows for the
    // moment. The IDE is in no child's group, so the break never reaches it.
    const auto group = static_cast<DWORD>(pid);
    if (GetConsoleWindow())
        return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, group);
    if (!AttachConsole(group))
        return false;
    const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, group);
    FreeConsole();
    return sent;
#else
    return ::kill(-static_cast<pid_t>(pid), SIGINT) == 0;
#endif
}

} // namespace platform
