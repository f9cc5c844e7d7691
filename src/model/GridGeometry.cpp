/*
 * Derives the browser's column counts from the grid width kept in its GridGeometry: photo columns
 * also depend on thumbnail size, tile columns on width alone.
 */
#include "model/GridGeometry.h"

#include "model/Browser.h"
#include "library/GridLayout.h"

namespace quorl
{

GridGeometry &Browser::gridGeometry() const
{
    return facet(m_gridGeometry);
}

int Browser::gridColumns() const
{
    return GridLayout::photoColumnsAt(gridGeometry().gridWidth(), m_thumbSize);
}

int Browser::tileColumns() const
{
    return GridLayout::tileColumnsAt(gridGeometry().gridWidth());
}

GridGeometry::GridGeometry(Browser &browser)
    : QObject(&browser)
{
}

} // namespace quorl
