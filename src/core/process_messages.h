#pragma once

#include <QString>

// What the user reads when a program could not be started or its output could
// not be read: first a Nepali sentence that says what happened and what to
// do, then the system's own words in brackets.
namespace process_messages {

// program as it was started (a bare name is looked up on the search path),
// workingFolder where it was started (empty: the IDE's own), systemError the
// process's error text.
QString startFailure(const QString &program, const QString &workingFolder, const QString &systemError);

// The program printed bytes that are not UTF-8.
QString notUtf8(const QString &program);

} // namespace process_messages
