#pragma once

#include <QFile>
#include <QString>

// Our own reference `tarvik` from this build, for tests that talk to the real
// language server (`tarvik lsp`).
namespace tarvik_server {

inline QString program()
{
#ifdef Q_OS_WIN
    return QStringLiteral(TARVIK_BIN_DIR "/tarvik.exe");
#else
    return QStringLiteral(TARVIK_BIN_DIR "/tarvik");
#endif
}

inline bool isBuilt()
{
    return QFile::exists(program());
}

} // namespace tarvik_server
