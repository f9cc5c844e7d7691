/*
 * Gives the browser its drag-state facet, a QObject parented to the browser.
 */
#include "model/DragState.h"

#include "model/Browser.h"

namespace quorl
{

DragState &Browser::dragState() const
{
    return facet(m_dragState);
}

DragState::DragState(Browser &browser)
    : QObject(&browser)
{
}

} // namespace quorl
