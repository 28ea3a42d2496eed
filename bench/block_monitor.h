#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest time the UI thread went without returning to its event loop
// while the monitor ran: a zero-interval timer fires once per event-loop turn,
// so the longest gap between two firings is the longest block. The work to be
// measured must run inside the event loop (from timers or events), not from
// code that calls processEvents itself.
//
// Besides the wall-clock time, the thread's own CPU time in that gap: on a
// shared, busy machine the wall clock also counts the time other programs
// held the processor.
class UiBlockMonitor : public QObject
{
public:
    UiBlockMonitor()
    {
        m_heartbeat.setInterval(0);
        connect(&m_heartbeat, &QTimer::timeout, this, &UiBlockMonitor::beat);
    }

    void start()
    {
        m_longestNs = 0;
        m_longestCpuNs = 0;
        m_clock.start();
        m_lastBeatNs = 0;
        m_lastCpuNs = threadCpuNs();
        m_heartbeat.start();
    }

    void stop()
    {
        beat();
        m_heartbeat.stop();
    }

    double longestMs() const { return m_longestNs / 1e6; }
    double longestCpuMs() const { return m_longestCpuNs / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longestNs = std::max(m_longestNs, now - m_lastBeatNs);
        m_longestCpuNs = std::max(m_longestCpuNs, cpu - m_lastCpuNs);
        m_lastBeatNs = now;
        m_lastCpuNs = cpu;
    }

    QTimer m_heartbeat;
    QElapsedTimer m_clock;
    qint64 m_lastBeatNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = 0;
};
