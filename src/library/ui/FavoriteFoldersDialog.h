#pragma once

#include <QStringList>

class QWidget;

namespace quorl
{

// The open panel of "Add Favorite…": folders only, several at once, confirmed with "Add to Favorites".
// Returns the chosen folders in the panel's order, or an empty list when the user cancelled.
QStringList chooseFavoriteFolders(QWidget *parent);

} // namespace quorl
