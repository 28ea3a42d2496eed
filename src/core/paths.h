#pragma once

#include <QChar>
#include <QString>

// Path text helpers. Project paths are compared as exact, case-sensitive
// strings and joined and split on one separator character: the native one
// by default, or any given one, so that the Windows rules can be checked
// on every platform.
namespace paths {

// '\\' on Windows, '/' elsewhere.
QChar nativeSeparator();

// folder + separator + name.
QString join(const QString &folder, const QString &name, QChar separator = nativeSeparator());

// The text after the last separator (the whole path when there is none).
QString fileName(const QString &path, QChar separator = nativeSeparator());

// The last piece of a path split at every backslash and every forward slash;
// empty when the path ends with a separator.
QString lastComponentOfAnyStyle(const QString &path);

// True when path begins with folder followed by one separator. A sibling whose
// name merely extends the folder's name does not lie inside it.
bool isInside(const QString &path, const QString &folder, QChar separator = nativeSeparator());

// For a path inside folder: the part after the folder's path, beginning with
// the separator. Empty when the path does not lie inside the folder.
QString restAfter(const QString &path, const QString &folder, QChar separator = nativeSeparator());

// True when path names an entry below folder however the system reads it:
// it begins with folder and a separator, and no piece after that is empty,
// "." or "..", nor (with backslashes) a drive such as "C:" or a name of dots
// and spaces. Both separator and '/' split pieces. Going up through a link
// ("link/..") is refused too, since ".." never passes.
bool staysInside(const QString &path, const QString &folder, QChar separator = nativeSeparator());

// Text typed with forward slashes, with every '/' turned into the native
// separator (a no-op where '/' is native).
QString fromTypedSlashes(const QString &text, QChar separator = nativeSeparator());

} // namespace paths
