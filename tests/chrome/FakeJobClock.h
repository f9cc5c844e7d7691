#pragma once

#include "chrome/JobClock.h"

#include <chrono>

namespace quorl::test
{

// Replaces the job clock for one test: time stands still until advanced.
class FakeJobClock
{
public:
    FakeJobClock()
    {
        JobClock::setSource([this] {
            return m_now;
        });
    }

    ~FakeJobClock() { JobClock::setSource({}); }

    FakeJobClock(const FakeJobClock &) = delete;
    FakeJobClock &operator=(const FakeJobClock &) = delete;

    void advance(double seconds)
    {
        m_now +=
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    JobClock::Time m_now = std::chrono::steady_clock::now();
};

} // namespace quorl::test
