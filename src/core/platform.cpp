#include "core/platform.h"

#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <unistd.h>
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
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        // Started in the background by a shell, the IDE ignores Ctrl+C and its
        // children would inherit that: each group gets the default back, as a
        // shell gives its foreground jobs.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &standard, nullptr);
        ::sigaction(SIGQUIT, &standard, nullptr);
    });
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
