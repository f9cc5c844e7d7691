#pragma once

// The clock of job progress: start times, lane speeds and the time left all read it. It is monotonic, so a
// change of the system time in the middle of a copy never gives a negative speed. A job's lanes are made with
// the clock of the application context's activity and the job reads its target lane's; a test makes its
// lanes with a clock it moves by hand, so it steps through time without waiting.

#include <chrono>
#include <functional>

namespace quorl
{

class JobClock
{
public:
    using Time = std::chrono::steady_clock::time_point;
    using Source = std::function<Time()>;

    // source: what now() reads; none, the steady clock.
    explicit JobClock(Source source = {});

    Time now() const; // safe from any thread

    // Seconds from `from` to `to`, negative when `to` is earlier.
    static double seconds(Time from, Time to) { return std::chrono::duration<double>(to - from).count(); }

private:
    Source m_source;
};

} // namespace quorl
