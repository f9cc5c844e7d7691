#include "viewer/ui/FullScreenController.h"

namespace quorl
{

FullScreenController &FullScreenController::shared()
{
    static auto *s = new FullScreenController;
    return *s;
}

void FullScreenController::show()
{
    // The full-screen window fills this in.
}

void FullScreenController::hide()
{
    // The full-screen window fills this in.
}

} // namespace quorl
