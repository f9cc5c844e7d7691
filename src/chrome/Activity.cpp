#include "chrome/Activity.h"

namespace quorl
{

Activity &Activity::shared()
{
    static auto *s = new Activity;
    return *s;
}

void Activity::stopAll()
{
    // The job-progress model fills this in: it sets each running job's cancel flag.
}

} // namespace quorl
