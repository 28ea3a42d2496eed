#pragma once

#include "features/terminal/utf8_chunk_decoder.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <functional>

class ConsoleLog;

// Everything the compiler printed: standard output and standard error, decoded
// as UTF-8 and trimmed. When the compiler could not be run, output is empty
// and error says why.
struct CompilerResult
{
    QString output;
    QString error;

    friend bool operator==(const CompilerResult &, const CompilerResult &) = default;
};

// One run of the compiler. What it prints streams into a ConsoleLog as it
// arrives. Lives as a child of the caller's context, so the run ends (and its
// process tree is killed) when the context goes away. It deletes itself once
// it has ended and said so.
class CompilerJob : public QObject
{
public:
    using Done = std::function<void()>;

    CompilerJob(ConsoleLog &log, QObject *context, Done done);
    ~CompilerJob() override;

    void start(const QStringList &arguments, const QString &workingDirectory);
    // Kills the compiler and what it started, keeps what it printed so far and
    // adds the stopped line to the error text. Does nothing once it has ended.
    void stop();

private:
    QString startFailure() const;
    void readOutput();
    void readError();
    void finishWithOutput();
    void finish();

    QPointer<ConsoleLog> m_log;
    QProcess m_process;
    Utf8ChunkDecoder m_outputDecoder;
    Utf8ChunkDecoder m_errorDecoder;
    Done m_done;
    bool m_finished = false;
};

// Starts the external compiler (found on the search path) for one source file,
// given by its absolute path, without blocking the event loop. done is called
// once, on the thread of context, unless context is destroyed first: then the
// compiler and whatever it started are killed and nothing is reported. A run
// works in the source file's folder, so that the files a program writes land
// beside it.
class CompilerService
{
public:
    using Callback = std::function<void(const CompilerResult &)>;

    static inline const QString failurePrefix = QStringLiteral("कम्पाइलर चलाउन सकिएन: ");
    static inline const QString stoppedLine = QStringLiteral("प्रोग्राम रोकियो");

    // The whole result at the end (within the console's bound).
    static void compileFile(const QString &sourcePath, QObject *context, Callback done);
    static void runFile(const QString &sourcePath, QObject *context, Callback done);
    // Streaming into log, which is cleared first; the job can be stopped until
    // it has ended: keep it in a QPointer.
    static CompilerJob *startCompile(const QString &sourcePath, ConsoleLog &log, QObject *context,
                                     CompilerJob::Done done);
    static CompilerJob *startRun(const QString &sourcePath, ConsoleLog &log, QObject *context, CompilerJob::Done done);

private:
    using Start = CompilerJob *(*)(const QString &, ConsoleLog &, QObject *, CompilerJob::Done);
    static void collect(Start start, const QString &sourcePath, QObject *context, Callback done);
    static CompilerJob *runProcess(const QStringList &arguments, const QString &workingDirectory, ConsoleLog &log,
                                   QObject *context, CompilerJob::Done done);
};
