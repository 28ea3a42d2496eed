#pragma once

#include "core/paths.h"
#include "features/project/project_service.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

// Readable QCOMPARE output for optional paths and texts (found by ADL).
inline char *toString(const std::optional<QString> &value)
{
    return value ? QTest::toString(*value) : qstrdup("nullopt");
}

// Small helpers for tests that build a project folder on disk and drive
// ProjectService through its asynchronous scans.
namespace project_fixture {

// base + native separator + a relative path written with '/'.
inline QString nativePath(const QString &base, const QString &relative)
{
    return paths::join(QDir::toNativeSeparators(base), paths::fromTypedSlashes(relative));
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs an operation that takes a completion callback and waits for it.
template <typename Start>
bool waitFor(Start start)
{
    auto done = std::make_shared<bool>(false);
    start([done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; });
}

inline bool openAndWait(ProjectService &service, const QString &path)
{
    return waitFor([&](std::function<void()> done) { service.openProject(path, std::move(done)); });
}

inline bool refreshAndWait(ProjectService &service)
{
    return waitFor([&](std::function<void()> done) { service.refresh(std::move(done)); });
}

inline QStringList pathsOf(const QList<ProjectFile> &nodes)
{
    QStringList result;
    for (const ProjectFile &node : nodes)
        result.append(node.path);
    return result;
}

// Names of the nodes, folders marked with a trailing '/'.
inline QStringList names(const QList<ProjectFile> &nodes)
{
    QStringList result;
    for (const ProjectFile &node : nodes)
        result.append(node.isDirectory ? node.name + QLatin1Char('/') : node.name);
    return result;
}

} // namespace project_fixture
