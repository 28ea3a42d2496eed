#pragma once

#include <QByteArray>
#include <QString>

// The one way the IDE writes a user's file or its own settings: success means
// every byte has reached the file; any failure leaves the old file untouched.
namespace file_writer {

// Writes the bytes to a temporary file beside path and renames it over the old
// one. False when the folder is missing, the disk is full, or any step fails.
bool writeAll(const QString &path, const QByteArray &bytes);

} // namespace file_writer
