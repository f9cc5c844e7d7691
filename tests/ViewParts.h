#pragma once

// The parts a single view is built from, taken from a test's context as the application takes them from
// its own. Tests that build whole windows build them through the application instead.

#include "appwidgets/CommandRunner.h"
#include "context/AppContext.h"
#include "library/ui/GridView.h"
#include "library/ui/SidebarTree.h"
#include "send/ui/SendPanel.h"
#include "viewer/ui/PhotoViewParts.h"

namespace quorl::test
{

inline PhotoViewParts photoViewParts(AppContext &c)
{
    return PhotoViewParts{c.browser(),
        c.navigation(),
        c.comparison(),
        {c.imageLoader(), c.thumbnails(), c.clippingMask(), c.defaults()},
        CommandRunner(c)};
}

inline GridActions gridActions(AppContext &c)
{
    return GridActions{c.navigation(), c.transfers(), CommandRunner(c)};
}

inline SidebarActions sidebarActions(AppContext &c)
{
    return SidebarActions{c.opener(), c.favorites(), c.transfers(), CommandRunner(c)};
}

inline SendPanelParts sendPanelParts(AppContext &c)
{
    return SendPanelParts{c.browser(), c.transfers(), c.sendStore(), CommandRunner(c)};
}

} // namespace quorl::test
