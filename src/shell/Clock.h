#pragma once

// The time and the timers of the services that wait for a moment rather than for an event: the update
// check's delay after launch and its "last checked" age. The desktop gives the system's (Desktop::clock());
// the tests' desktop gives one they move by hand, so that a test of a four-second delay takes no four
// seconds. Main thread only.

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

namespace quorl
{

class Clock
{
public:
    virtual ~Clock() = default;

    // The current time, in UTC.
    virtual QDateTime now() = 0;
    // Runs work once, on the main thread, when the delay has passed; nothing when receiver is gone by then.
    virtual void after(std::chrono::milliseconds delay, QObject *receiver, std::function<void()> work) = 0;
};

} // namespace quorl
