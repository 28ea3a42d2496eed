#include "features/compiler/compiler_service.h"

#include "core/platform.h"

#include <QObject>
#include <QProcess>
#include <QStringDecoder>

#include <optional>

namespace {

// Whole-output UTF-8 decoding: nullopt when any byte sequence is malformed.
std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

CompilerResult failure(const QString &description)
{
    return {QString(), CompilerService::failurePrefix + description};
}

// One run of the compiler. Lives as a child of the caller's context, so the
// run ends (and its process tree is killed) when the context goes away.
class CompilerRun : public QObject
{
public:
    CompilerRun(QObject *context, CompilerService::Callback done)
        : QObject(context)
        , m_done(std::move(done))
    {
        connect(&m_process, &QProcess::finished, this, [this] { finishWithOutput(); });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(failure(startFailure()));
        });
    }

    ~CompilerRun() override
    {
        m_process.disconnect(this);
        platform::killProcessTree(m_process);
        // Reaps the killed process; it has ended already, so this does not block.
        m_process.waitForFinished(1000);
    }

    void start(const QStringList &arguments)
    {
        m_process.setProgram(platform::compilerProgram());
        m_process.setArguments(arguments);
        platform::prepareProcessGroup(m_process);
        m_process.start(QIODevice::ReadWrite);
        // A program that reads input gets end of input at once.
        m_process.closeWriteChannel();
    }

private:
    QString startFailure() const
    {
        return QStringLiteral("%1 (%2)").arg(platform::compilerProgram(), m_process.errorString());
    }

    void finishWithOutput()
    {
        const std::optional<QString> output = decodeStrictly(m_process.readAllStandardOutput());
        const std::optional<QString> error = decodeStrictly(m_process.readAllStandardError());
        if (!output || !error) {
            finish(failure(QStringLiteral("%1 printed text that is not valid UTF-8")
                               .arg(platform::compilerProgram())));
            return;
        }
        finish({output->trimmed(), error->trimmed()});
    }

    void finish(const CompilerResult &result)
    {
        if (m_finished)
            return;
        m_finished = true;
        // The callback may destroy the context (and with it this run).
        deleteLater();
        const CompilerService::Callback done = std::move(m_done);
        done(result);
    }

    QProcess m_process;
    CompilerService::Callback m_done;
    bool m_finished = false;
};

} // namespace

void CompilerService::compileFile(const QString &sourcePath, QObject *context, Callback done)
{
    runProcess({QStringLiteral("build"), sourcePath}, context, std::move(done));
}

void CompilerService::runFile(const QString &sourcePath, QObject *context, Callback done)
{
    runProcess({QStringLiteral("run"), sourcePath}, context, std::move(done));
}

void CompilerService::runProcess(const QStringList &arguments, QObject *context, Callback done)
{
    auto *run = new CompilerRun(context, std::move(done));
    run->start(arguments);
}
