#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// A folder on a disk that is (almost) full, for tests of what a failed write
// leaves behind. Where the test may mount (as root), a 64 KB tmpfs is mounted
// on the folder and filled up for real; elsewhere (CI without the right) a
// file-size limit (RLIMIT_FSIZE) stands in for the free space while run()
// does its work, so that no file can grow beyond it.
class FullDisk
{
public:
    // folder must exist; it is covered by the tmpfs until the end.
    explicit FullDisk(const QString &folder)
        : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=64k") == 0;
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing the test
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isTmpfs() const { return m_mounted; }

    // Leaves freeBytes free (a multiple of 4 KB on the tmpfs): fills the disk
    // with a file of its own, then gives back that much of it.
    bool fill(qint64 freeBytes)
    {
        m_freeBytes = freeBytes;
        if (!m_mounted)
            return true;
        QFile filler(QDir(m_folder).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        return filler.resize(std::max<qint64>(0, filler.size() - freeBytes));
    }

    // Runs work while the disk is full.
    template <typename Work>
    void run(Work work) const
    {
        if (m_mounted) {
            work();
            return;
        }
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(m_freeBytes);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        work();
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }

private:
    QString m_folder;
    bool m_mounted = false;
    qint64 m_freeBytes = 0;
};
