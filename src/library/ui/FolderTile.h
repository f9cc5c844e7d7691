#pragma once

#include "commands/CommandState.h"
#include "library/GridModel.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

class QMenu;
class QPainter;
class QPalette;
class QWidget;

namespace quorl
{

class AppCommands;
class Browser;
class Navigation;

// One immediate subfolder of the open folder, above the photo cells: a folder icon with its cloud badge
// and the folder's name on up to two lines, on a rounded ground that shows the folder-tile selection and
// the highlight of a drop. The grid handles its clicks and drops; its menu is built here.
namespace FolderTile
{

inline constexpr qreal kCornerRadius = 8;
inline constexpr qreal kMinHeight = 34;
inline constexpr qreal kIconSide = 28;

QFont nameFont();

// The name's lines in a tile of this width: at most two, the second shortened at its end when the name
// needs more.
QStringList nameLines(const QString &name, qreal tileWidth);

// The height a tile of this width needs for its name.
qreal heightFor(const QString &name, qreal tileWidth);

// The folder icon's square inside a tile.
QRectF iconRect(const QRectF &tile);

void paint(QPainter *painter, const QRectF &tile, const FolderTileInputs &in, bool dropTarget, const QPalette &palette);

// The tooltip: the folder's full name.
QString toolTip(const FolderTileInputs &in);
// The tooltip at a point of the tile: the cloud badge's over the badge, else the name.
QString toolTipAt(const QRectF &tile, const FolderTileInputs &in, const QPointF &pos);

// The tile's context menu, built for the moment it opens: Open, the favourite entry, New Folder Inside…,
// Rename…, Show in File Manager, and the trash entry, which acts on every selected tile when the folder is
// one of two or more selected tiles ("Move 3 Folders to Trash…") and on the folder alone otherwise.
QMenu *menu(
    const AppCommands &commands, Browser &browser, Navigation &navigation, const QString &folder, QWidget *parent);
// What that menu shows and acts on now: the commands' state with the folder and the tiles its trash takes.
CommandState menuState(const AppCommands &commands, Browser &browser, Navigation &navigation, const QString &folder);

} // namespace FolderTile

} // namespace quorl
