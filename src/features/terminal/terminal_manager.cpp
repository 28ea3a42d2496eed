/*
 * Keeps the terminal sessions in tab order together with the index of the active one. Adding,
 * choosing or closing a session ends with the changed signal, by which listeners learn to read the
 * new state. Shutting down is silent: dispose empties the list, ends the sessions and drops the
 * connections without emitting it.
 */
#include "features/terminal/terminal_manager.h"

#include "features/terminal/terminal_session.h"

#include <utility>

TerminalManager::TerminalManager(QObject *parent)
    : QObject(parent)
{
}

TerminalManager::~TerminalManager()
{
    dispose();
}

TerminalSession *TerminalManager::active() const
{
    if (m_activeIndex < 0 || m_activeIndex >= m_sessions.size())
        return nullptr;
    return m_sessions.at(m_activeIndex);
}

TerminalSession *TerminalManager::create(const QString &startDir)
{
    return create(startDir, TerminalSession::defaultTitle);
}

TerminalSession *TerminalManager::create(const QString &startDir, const QString &title)
{
    auto *session = new TerminalSession(m_nextId, startDir, this, title);
    ++m_nextId;
    m_sessions.append(session);
    m_activeIndex = static_cast<int>(m_sessions.size()) - 1;
    emit changed();
    return session;
}

void TerminalManager::activate(int index)
{
    if (index < 0 || index >= m_sessions.size())
        return;
    m_activeIndex = index;
    emit changed();
}

void TerminalManager::close(int index)
{
    if (index < 0 || index >= m_sessions.size())
        return;
    TerminalSession *session = m_sessions.takeAt(index);
    session->dispose();
    // Views may still be inside a call that reached here through this session.
    session->deleteLater();
    const int count = static_cast<int>(m_sessions.size());
    // Keeps the same session active when another one goes. Of three with index 2 active, closing 0
    // leaves two and the index becomes 1; closing the only session gives -1.
    if (m_activeIndex >= count)
        m_activeIndex = count - 1;
    else if (index < m_activeIndex)
        --m_activeIndex;
    emit changed();
}

void TerminalManager::dispose()
{
    const QList<TerminalSession *> sessions = std::exchange(m_sessions, {});
    m_activeIndex = -1;
    for (TerminalSession *session : sessions) {
        session->dispose();
        delete session;
    }
    disconnect();
}
