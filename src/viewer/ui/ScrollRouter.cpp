#include "viewer/ui/ScrollRouter.h"

namespace quorl::ScrollRouter
{

bool handle(QWindow *window, QWheelEvent *event)
{
    // The zoom model fills this in; until then every wheel event goes on to its window.
    (void)window;
    (void)event;
    return false;
}

} // namespace quorl::ScrollRouter
