#include "features/project/file_writer.h"

#include <QSaveFile>

namespace file_writer {

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write() keeps a small text in its buffer, and commit() may report success
    // although the flush at close met a full disk: the flush is checked before
    // the temporary file may replace the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace file_writer
