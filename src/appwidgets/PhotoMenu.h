#pragma once

#include "commands/CommandState.h"

#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

namespace quorl
{

class AppCommands;

namespace PhotoMenu
{

// The context menu of a photo wherever one is shown (grid, loupe, filmstrip, compare panes, full screen), at
// a global position; it acts on Browser::targets(photo). The grid alone offers "Open in Loupe" (offersOpen).
// The selection is not changed.
void show(const AppCommands &commands, const QString &photo, const QPoint &globalPos, bool offersOpen, QWidget *parent);

// What the menu of photo shows and acts on now: the commands' state with the photo and its targets.
CommandState menuState(const AppCommands &commands, const QString &photo, bool offersOpen);

// The menu itself, built from the state of this moment; the caller shows and owns it.
QMenu *make(const AppCommands &commands, const QString &photo, bool offersOpen, QWidget *parent);

} // namespace PhotoMenu

} // namespace quorl
