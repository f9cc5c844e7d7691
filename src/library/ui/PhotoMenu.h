#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace quorl
{

class Browser;

namespace PhotoMenu
{

// The context menu of a photo of the grid, shown at a global position; it acts on
// Browser::targets(photo). onOpen is its "Open in Loupe" action. The selection is not changed.
void show(
    Browser &browser, const QString &photo, const QPoint &globalPos, std::function<void()> onOpen, QWidget *parent);

} // namespace PhotoMenu

} // namespace quorl
