#pragma once

namespace quorl
{

// Looks for a newer Quorl. The application shell asks it once, 4 s after launch.
class UpdateChecker
{
public:
    static UpdateChecker &shared();

    // Runs the automatic check when the automatic check is switched on and the last successful check is more
    // than 20 hours old; otherwise nothing.
    void checkIfDue();
};

} // namespace quorl
