#pragma once

#include <QString>

#include <functional>

class QObject;

// Everything the compiler printed: standard output and standard error, decoded
// as UTF-8 and trimmed. When the compiler could not be run, output is empty
// and error says why.
struct CompilerResult
{
    QString output;
    QString error;

    friend bool operator==(const CompilerResult &, const CompilerResult &) = default;
};

// Starts the external compiler (found on the search path) for one source file
// without blocking the event loop. done is called once with the result, on the
// thread of context, unless context is destroyed first: then the compiler and
// whatever it started are killed and the result is dropped.
class CompilerService
{
public:
    using Callback = std::function<void(const CompilerResult &)>;

    static inline const QString failurePrefix = QStringLiteral("कम्पाइलर चलाउन सकिएन: ");

    static void compileFile(const QString &sourcePath, QObject *context, Callback done);
    static void runFile(const QString &sourcePath, QObject *context, Callback done);

private:
    static void runProcess(const QStringList &arguments, QObject *context, Callback done);
};
