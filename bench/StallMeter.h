#pragma once

// The UI thread's longest stall: the longest time between two turns of the event loop, seen by a
// zero-interval timer, while an action started from the loop runs to its end.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace quorl::bench
{

inline constexpr qint64 kGiveUpMs = 600000;

// The longest gap between two turns of the event loop since reset().
class StallMeter
{
public:
    // The name of the timer that sees each turn, for a benchmark that tells the turns apart.
    static constexpr const char *kTickName = "stall meter";

    StallMeter()
    {
        m_tick.setObjectName(QLatin1String(kTickName));
        m_clock.start();
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_tick.start();
    }

    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }

    double longestMs() const { return m_longest / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Run {
    double stallMs = 0;
    double totalMs = 0;
    bool finished = false;
};

// Starts the action from the event loop (so its own time counts as a stall) and turns the loop until done.
inline Run measure(StallMeter &meter, const std::function<void()> &start, const std::function<bool()> &done)
{
    QCoreApplication::processEvents();
    meter.reset();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, start);
    QCoreApplication::processEvents(); // the start runs in this turn or the next
    while (!done() && clock.elapsed() < kGiveUpMs)
        QCoreApplication::processEvents();
    Run run{meter.longestMs(), clock.nsecsElapsed() / 1e6, done()};
    // The last gap: the one that ended with the result, not one still running.
    QCoreApplication::processEvents();
    run.stallMs = std::max(run.stallMs, meter.longestMs());
    return run;
}

} // namespace quorl::bench
