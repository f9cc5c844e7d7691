/*
 * Defines only the constructor; the grid width starts at zero.
 */
#include "browserstate/GridGeometry.h"

namespace quorl
{

GridGeometry::GridGeometry(QObject *parent)
    : QObject(parent)
{
}

} // namespace quorl
