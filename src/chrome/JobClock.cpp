/*
 * Reads the given time source when there is one, else the steady clock.
 */
#include "chrome/JobClock.h"

namespace quorl
{

JobClock::JobClock(Source source)
    : m_source(std::move(source))
{
}

JobClock::Time JobClock::now() const
{
    return m_source ? m_source() : std::chrono::steady_clock::now();
}

} // namespace quorl
