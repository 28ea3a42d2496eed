/*
 * Feeds two separately bounded streams and emits a signal after each change, so that a connected
 * view can read the new state back from the log.
 */
#include "features/run/console_log.h"

ConsoleLog::ConsoleLog(QObject *parent, Scrollback::Limits limits)
    : QObject(parent)
    , m_output(limits)
    , m_error(limits)
{
}

void ConsoleLog::appendOutput(QStringView text)
{
    m_output.append(text);
    emit appended();
}

void ConsoleLog::appendError(QStringView text)
{
    m_error.append(text);
    emit appended();
}

void ConsoleLog::finish()
{
    m_output.finish();
    m_error.finish();
    emit appended();
}

void ConsoleLog::clear()
{
    m_output.clear();
    m_error.clear();
    emit cleared();
}

void ConsoleLog::setText(const QString &output, const QString &error)
{
    // Emits cleared first, so listeners start over; the direct appends stay silent until finish
    // emits appended once.
    clear();
    m_output.append(output);
    m_error.append(error);
    finish();
}
