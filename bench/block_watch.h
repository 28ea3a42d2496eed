#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest block of the event loop since the last reset: the longest gap
// between two ticks of a 1 ms timer.
class BlockWatch
{
public:
    BlockWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_timer.start();
        reset();
    }

    void reset()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
    }

    double longestMs() const { return double(m_longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
