#include "features/run/compiler_service.h"

#include "core/platform.h"
#include "core/process_messages.h"
#include "features/run/console_log.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

namespace {

QString failure(const QString &description)
{
    return CompilerService::failurePrefix + description;
}

// The compiler names files in its messages as it was given them: an absolute
// path makes every message a place the IDE can open.
QString absolute(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() ? path : QDir::toNativeSeparators(info.absoluteFilePath());
}

} // namespace

CompilerJob::CompilerJob(ConsoleLog &log, QObject *context, Done done)
    : QObject(context)
    , m_log(&log)
    , m_done(std::move(done))
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &CompilerJob::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &CompilerJob::readError);
    connect(&m_process, &QProcess::finished, this, [this] { finishWithOutput(); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (m_log)
            m_log->setText(QString(), failure(startFailure()));
        finish();
    });
}

CompilerJob::~CompilerJob()
{
    m_process.disconnect(this);
    platform::killProcessTree(m_process);
    // Reaps the killed process; it has ended already, so this does not block.
    m_process.waitForFinished(1000);
}

void CompilerJob::start(const QStringList &arguments, const QString &workingDirectory)
{
    if (m_log)
        m_log->clear();
    m_process.setProgram(platform::compilerProgram());
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(workingDirectory);
    platform::prepareProcessGroup(m_process);
    m_process.start(QIODevice::ReadWrite);
    // A program that reads input gets end of input at once.
    m_process.closeWriteChannel();
}

void CompilerJob::readOutput()
{
    const QString text = m_outputDecoder.decode(m_process.readAllStandardOutput());
    if (m_log)
        m_log->appendOutput(text);
}

void CompilerJob::readError()
{
    const QString text = m_errorDecoder.decode(m_process.readAllStandardError());
    if (m_log)
        m_log->appendError(text);
}

void CompilerJob::stop()
{
    if (m_finished)
        return;
    m_process.disconnect(this);
    platform::killProcessTree(m_process);
    // Reaps the killed process and takes in what was still in the pipes.
    m_process.waitForFinished(1000);
    readOutput();
    readError();
    // Cut off anywhere, the output may end inside a character: that is no failure.
    if (m_log) {
        m_log->appendOutput(m_outputDecoder.finish());
        m_log->appendError(m_errorDecoder.finish());
        m_log->finish();
        m_log->appendError(m_log->error().isEmpty() ? CompilerService::stoppedLine
                                                    : QLatin1Char('\n') + CompilerService::stoppedLine);
    }
    finish();
}

QString CompilerJob::startFailure() const
{
    return process_messages::startFailure(platform::compilerProgram(), m_process.workingDirectory(),
                                          m_process.errorString());
}

void CompilerJob::finishWithOutput()
{
    readOutput();
    readError();
    const QString outputTail = m_outputDecoder.finish();
    const QString errorTail = m_errorDecoder.finish();
    if (m_log) {
        if (m_outputDecoder.hasError() || m_errorDecoder.hasError()) {
            m_log->setText(QString(), failure(process_messages::notUtf8(platform::compilerProgram())));
        } else {
            m_log->appendOutput(outputTail);
            m_log->appendError(errorTail);
            m_log->finish();
        }
    }
    finish();
}

void CompilerJob::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The callback may destroy the context (and with it this job).
    deleteLater();
    const Done done = std::move(m_done);
    done();
}

void CompilerService::compileFile(const QString &sourcePath, QObject *context, Callback done)
{
    collect(&CompilerService::startCompile, sourcePath, context, std::move(done));
}

void CompilerService::runFile(const QString &sourcePath, QObject *context, Callback done)
{
    collect(&CompilerService::startRun, sourcePath, context, std::move(done));
}

void CompilerService::collect(Start start, const QString &sourcePath, QObject *context, Callback done)
{
    auto *log = new ConsoleLog(context);
    const auto report = [log, done = std::move(done)] {
        const CompilerResult result{log->outputText(), log->errorText()};
        log->deleteLater();
        done(result);
    };
    start(sourcePath, *log, context, report);
}

CompilerJob *CompilerService::startCompile(const QString &sourcePath, ConsoleLog &log, QObject *context,
                                           CompilerJob::Done done)
{
    return runProcess({QStringLiteral("build"), absolute(sourcePath)}, QString(), log, context, std::move(done));
}

CompilerJob *CompilerService::startRun(const QString &sourcePath, ConsoleLog &log, QObject *context,
                                       CompilerJob::Done done)
{
    const QString path = absolute(sourcePath);
    return runProcess({QStringLiteral("run"), path}, QFileInfo(path).absolutePath(), log, context, std::move(done));
}

CompilerJob *CompilerService::runProcess(const QStringList &arguments, const QString &workingDirectory,
                                         ConsoleLog &log, QObject *context, CompilerJob::Done done)
{
    auto *job = new CompilerJob(log, context, std::move(done));
    job->start(arguments, workingDirectory);
    return job;
}
