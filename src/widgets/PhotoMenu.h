#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace quorl
{

class AppContext;

namespace PhotoMenu
{

// The context menu of a photo wherever one is shown (grid, loupe, filmstrip, compare panes, full screen), at
// a global position; it acts on Browser::targets(photo). onOpen, given by the grid only, is its "Open in
// Loupe" action. The selection is not changed.
void show(
    AppContext &context, const QString &photo, const QPoint &globalPos, std::function<void()> onOpen, QWidget *parent);

// The menu itself, built from the state of this moment; the caller shows and owns it.
QMenu *make(AppContext &context, const QString &photo, std::function<void()> onOpen, QWidget *parent);

} // namespace PhotoMenu

} // namespace quorl
