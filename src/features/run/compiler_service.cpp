/*
 * Runs the compiler program as a child process and hands its trimmed output and error text to a
 * callback. Each request becomes a CompilerJob owned by the caller's context: runProcess creates
 * and starts it, and a normal end, a failed start or stop() leads to finish, which calls back once
 * and schedules the job's deletion. Destroying the context first kills the process without a
 * callback.
 */
#include "features/run/compiler_service.h"

#include "core/platform.h"
#include "core/process_messages.h"

#include <QObject>
#include <QProcess>
#include <QStringDecoder>

#include <optional>

namespace {

// Whole-output UTF-8 decoding: nullopt when any byte sequence is malformed.
std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy result that does its work on conversion to QString, so the
    // conversion must come before hasError(). Being stateless, the decoder counts a character cut
    // off at the end as an error.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

CompilerResult failure(const QString &description)
{
    return {QString(), CompilerService::failurePrefix + description};
}

} // namespace

CompilerJob::CompilerJob(QObject *context, Callback done)
    : QObject(context)
    , m_done(std::move(done))
{
    connect(&m_process, &QProcess::finished, this, [this] { finishWithOutput(); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished() after a failed start, so that case is reported here. A
        // crash does emit it and ends in finishWithOutput.
        if (error == QProcess::FailedToStart)
            finish(failure(startFailure()));
    });
}

CompilerJob::~CompilerJob()
{
    // Disconnected first, so that the kill and the wait below cannot lead to the callback.
    m_process.disconnect(this);
    platform::killProcessTree(m_process);
    // Reaps the killed process; it has ended already, so this does not block.
    m_process.waitForFinished(1000);
}

void CompilerJob::start(const QStringList &arguments)
{
    m_process.setProgram(platform::compilerProgram());
    m_process.setArguments(arguments);
    platform::prepareProcessGroup(m_process);
    m_process.start(QIODevice::ReadWrite);
    // A program that reads input gets end of input at once.
    m_process.closeWriteChannel();
}

void CompilerJob::stop()
{
    if (m_finished)
        return;
    // Keeps finished() from reaching finishWithOutput, whose strict decoding could replace the
    // partial output with a failure. The callback instead runs from the finish call below, before
    // stop() returns.
    m_process.disconnect(this);
    platform::killProcessTree(m_process);
    // Reaps the killed process and takes in what was still in the pipes.
    m_process.waitForFinished(1000);
    // Cut off anywhere, the output may end inside a character: decode leniently.
    const QString output = QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
    const QString error = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    finish({output, error.isEmpty() ? CompilerService::stoppedLine
                                    : error + QLatin1Char('\n') + CompilerService::stoppedLine});
}

QString CompilerJob::startFailure() const
{
    return process_messages::startFailure(platform::compilerProgram(), QString(), m_process.errorString());
}

// One malformed stream is enough to drop the text of both and report a failure instead.
void CompilerJob::finishWithOutput()
{
    const std::optional<QString> output = decodeStrictly(m_process.readAllStandardOutput());
    const std::optional<QString> error = decodeStrictly(m_process.readAllStandardError());
    if (!output || !error) {
        finish(failure(process_messages::notUtf8(platform::compilerProgram())));
        return;
    }
    finish({output->trimmed(), error->trimmed()});
}

void CompilerJob::finish(const CompilerResult &result)
{
    if (m_finished)
        return;
    m_finished = true;
    // The callback may destroy the context (and with it this job).
    deleteLater();
    // Moved to a local, the callback stays alive while it runs even if it destroys this job; no
    // member is touched afterwards.
    const Callback done = std::move(m_done);
    done(result);
}

void CompilerService::compileFile(const QString &sourcePath, QObject *context, Callback done)
{
    startCompile(sourcePath, context, std::move(done));
}

void CompilerService::runFile(const QString &sourcePath, QObject *context, Callback done)
{
    startRun(sourcePath, context, std::move(done));
}

CompilerJob *CompilerService::startCompile(const QString &sourcePath, QObject *context, Callback done)
{
    return runProcess({QStringLiteral("build"), sourcePath}, context, std::move(done));
}

CompilerJob *CompilerService::startRun(const QString &sourcePath, QObject *context, Callback done)
{
    return runProcess({QStringLiteral("run"), sourcePath}, context, std::move(done));
}

// The job deletes itself some time after its callback, so a caller that keeps the pointer for
// stop() must let go of it by then.
CompilerJob *CompilerService::runProcess(const QStringList &arguments, QObject *context, Callback done)
{
    auto *job = new CompilerJob(context, std::move(done));
    job->start(arguments);
    return job;
}
