#pragma once

#include "features/debug/debug_session.h"
#include "features/debug/variables_model.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

// Tests of the debugger against the built reference `tarvik debug`.
namespace debug_support {

// A guard against hangs, not a speed check.
inline constexpr int timeoutMs = 20000;

inline void putRealTarvikFirstOnPath()
{
    const QByteArray bin = QFile::encodeName(QStringLiteral(TARVIK_BIN_DIR));
    const QByteArray path = qgetenv("PATH");
    if (!path.startsWith(bin))
        qputenv("PATH", bin + QDir::listSeparator().toLatin1() + path);
}

inline bool realTarvikIsBuilt()
{
    return QFile::exists(QStringLiteral(TARVIK_BIN_DIR "/tarvik"))
           || QFile::exists(QStringLiteral(TARVIK_BIN_DIR "/tarvik.exe"));
}

inline bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Waits until the session is stopped with its stack in (and nothing else is
// on the way: the stop after stopCount).
inline bool waitForStop(DebugSession &session, int afterStopCount)
{
    return QTest::qWaitFor(
        [&] {
            return session.state() == DebugState::stopped && session.stopCount() > afterStopCount
                   && !session.frames().isEmpty();
        },
        timeoutMs);
}

inline int stoppedLine(const DebugSession &session)
{
    return session.frames().isEmpty() ? 0 : session.frames().first().line;
}

// The value shown now for the variable reached by names (a scope first);
// empty while it is not loaded. Tests wait for it with QTRY_COMPARE.
inline QString valueOf(const VariablesModel &model, const QStringList &names)
{
    const QModelIndex index = model.indexOfNames(names);
    return index.isValid() ? index.siblingAtColumn(VariablesModel::valueColumn).data().toString() : QString();
}

inline bool isChanged(const VariablesModel &model, const QStringList &names)
{
    return model.indexOfNames(names).data(VariablesModel::changedRole).toBool();
}

} // namespace debug_support
