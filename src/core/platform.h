#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// What differs between Windows, where the IDE ships, and the other platforms
// where it is built and tested.
namespace platform {

// "tarvik.exe" on Windows, "tarvik" elsewhere; found on the search path.
QString compilerProgram();

// The system command shell and the arguments that run one command line:
// cmd.exe /S /C <line> on Windows, /bin/sh -c <line> elsewhere.
QString shellProgram();
QStringList shellArguments(const QString &commandLine);

// A path the terminal treats as absolute: on Windows a network path (two
// backslashes) or a drive letter followed by a colon and a slash or backslash;
// elsewhere a leading '/'.
bool isAbsolutePath(const QString &path);
bool isAbsoluteWindowsPath(const QString &path);

// Makes the process run one command line through the system shell, passed
// to it exactly as typed.
void setShellCommand(QProcess &process, const QString &commandLine);

// Call before start(): the process and everything it starts get a process
// group (POSIX; on Windows a new process group and a job object) of their own,
// so that killProcessTree reaches a shell's children and a program's helpers
// too. On Linux the process is also killed when the IDE dies, however it dies.
void prepareProcessGroup(QProcess &process);

// Call before start() (after prepareProcessGroup): the process runs below the
// IDE's priority, so work it does in the background never slows typing.
void lowerPriority(QProcess &process);

// Call once the application object exists. SIGTERM, SIGHUP and SIGINT then
// kill every process group that prepareProcessGroup made and quit the event
// loop, so that the IDE ends cleanly and no program it started lives on.
// Windows needs nothing: a job object ends its processes when its last handle
// closes, as it does when the IDE ends.
void endChildrenWithTheApplication();
// Kills the process and everything in its group or job; does nothing when it
// is not running. Failures are ignored (it may have ended meanwhile).
void killProcessTree(QProcess &process);
// Interrupts the process and everything in its group, as Ctrl+C in a console
// does: SIGINT to the process group on POSIX, CTRL_BREAK_EVENT to the process
// group on Windows (console programs there ignore CTRL_C_EVENT in a group of
// their own). Needs prepareProcessGroup before start(); false when the
// process is not running or the signal could not be sent.
bool interruptProcessTree(QProcess &process);

} // namespace platform
