#pragma once

#include <QStringList>

#include <functional>

namespace quorl::FileManager
{

// Asks the desktop's file manager (org.freedesktop.FileManager1 on the session bus) to show the items
// selected in a window of its own. Returns at once; answered runs on the main thread with whether a file manager
// took the request: false without a session bus, without the service or when the call failed.
void showItems(const QStringList &paths, std::function<void(bool taken)> answered);

} // namespace quorl::FileManager
