#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest time the UI thread went without returning to its event loop
// while the monitor ran: a zero-interval timer fires once per event-loop turn,
// so the longest gap between two firings is the longest block. The work to be
// measured must run inside the event loop (from timers or events), not from
// code that calls processEvents itself.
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
        m_clock.start();
        m_lastBeatNs = 0;
        m_heartbeat.start();
    }

    void stop()
    {
        beat();
        m_heartbeat.stop();
    }

    double longestMs() const { return m_longestNs / 1e6; }

private:
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastBeatNs);
        m_lastBeatNs = now;
    }

    QTimer m_heartbeat;
    QElapsedTimer m_clock;
    qint64 m_lastBeatNs = 0;
    qint64 m_longestNs = 0;
};
