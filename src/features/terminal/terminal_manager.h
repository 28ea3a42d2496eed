#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TerminalSession;

// The terminal sessions in tab order and which one is active (-1 while there
// is none). Any session can be closed, the last one too, so that whatever
// runs in it can always be ended. Session ids only grow, so they are never
// reused.
class TerminalManager : public QObject
{
    Q_OBJECT

public:
    explicit TerminalManager(QObject *parent = nullptr);
    ~TerminalManager() override;

    // A copy: later changes to the manager do not change it.
    QList<TerminalSession *> sessions() const { return m_sessions; }
    int activeIndex() const { return m_activeIndex; }
    TerminalSession *active() const;

    TerminalSession *create(const QString &startDir);
    TerminalSession *create(const QString &startDir, const QString &title);
    void activate(int index);
    void close(int index);
    // Disposes every session (killing their processes) and drops the listeners.
    void dispose();

signals:
    void changed();

private:
    QList<TerminalSession *> m_sessions;
    int m_activeIndex = -1;
    int m_nextId = 1;
};
