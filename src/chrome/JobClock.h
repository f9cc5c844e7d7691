#pragma once

// The clock of job progress: start times, lane speeds and the time left all read it. It is monotonic, so a
// change of the system time in the middle of a copy never gives a negative speed. Tests replace it to step
// through time without waiting.

#include <chrono>
#include <functional>

namespace quorl::JobClock
{

using Time = std::chrono::steady_clock::time_point;

Time now(); // safe from any thread

// Replaces the clock; an empty function restores the steady clock. Set it only while no job runs.
void setSource(std::function<Time()> source);

// Seconds from `from` to `to`, negative when `to` is earlier.
inline double seconds(Time from, Time to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace quorl::JobClock
