#pragma once

#include <QStringList>

namespace quorl::FileManager
{

// Shows the items selected in a window of the desktop's file manager (org.freedesktop.FileManager1 on the
// session bus). Without that service, or when it fails, the folder holding the first item is opened with
// the desktop's default application instead. Returns at once; nothing is reported to the caller.
void showItems(const QStringList &paths);

} // namespace quorl::FileManager
