#include "chrome/UpdateChecker.h"

namespace quorl
{

UpdateChecker &UpdateChecker::shared()
{
    static auto *s = new UpdateChecker;
    return *s;
}

void UpdateChecker::checkIfDue()
{
    // The update check fills this in.
}

} // namespace quorl
