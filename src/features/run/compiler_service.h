#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>

// Everything the compiler printed: standard output and standard error, decoded
// as UTF-8 and trimmed. When the compiler could not be run, output is empty
// and error says why.
struct CompilerResult
{
    QString output;
    QString error;

    friend bool operator==(const CompilerResult &, const CompilerResult &) = default;
};

// One run of the compiler. Lives as a child of the caller's context, so the
// run ends (and its process tree is killed) when the context goes away. It
// deletes itself once its result has been delivered.
class CompilerJob : public QObject
{
public:
    using Callback = std::function<void(const CompilerResult &)>;

    CompilerJob(QObject *context, Callback done);
    ~CompilerJob() override;

    void start(const QStringList &arguments);
    // Kills the compiler and what it started, then delivers what it printed so
    // far with the stopped line added to the error text. Does nothing once the
    // result has been delivered.
    void stop();

private:
    QString startFailure() const;
    void finishWithOutput();
    void finish(const CompilerResult &result);

    QProcess m_process;
    Callback m_done;
    bool m_finished = false;
};

// Starts the external compiler (found on the search path) for one source file
// without blocking the event loop. done is called once with the result, on the
// thread of context, unless context is destroyed first: then the compiler and
// whatever it started are killed and the result is dropped.
class CompilerService
{
public:
    using Callback = CompilerJob::Callback;

    static inline const QString failurePrefix = QStringLiteral("कम्पाइलर चलाउन सकिएन: ");
    static inline const QString stoppedLine = QStringLiteral("प्रोग्राम रोकियो");

    static void compileFile(const QString &sourcePath, QObject *context, Callback done);
    static void runFile(const QString &sourcePath, QObject *context, Callback done);
    // The same, with the job that can be stopped until it delivers its result;
    // keep it in a QPointer.
    static CompilerJob *startCompile(const QString &sourcePath, QObject *context, Callback done);
    static CompilerJob *startRun(const QString &sourcePath, QObject *context, Callback done);

private:
    static CompilerJob *runProcess(const QStringList &arguments, QObject *context, Callback done);
};
