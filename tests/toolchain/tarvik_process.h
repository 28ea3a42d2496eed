#pragma once

// Starts the built `tarvik` program the way the IDE does: two arguments, a
// chosen working folder, standard input written up front and then closed.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TarvikResult {
    bool finishedNormally = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// `program` is `tarvik` itself or something that starts it, such as a shell.
inline TarvikResult runProgram(const QString& program, const QStringList& args, const QString& workDir,
                               const QByteArray& input = {},
                               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(env);
    process.start(program, args);
    TarvikResult result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    // A guard against hangs, not a speed check: every case here takes far less.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.finishedNormally = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

inline TarvikResult runTarvik(const QStringList& args, const QString& workDir,
                              const QByteArray& input = {},
                              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(TARVIK_BIN), args, workDir, input, env);
}
