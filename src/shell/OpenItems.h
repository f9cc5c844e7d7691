#pragma once

// The items Quorl is asked to open: from its command line (the file manager passes the chosen files and
// folders, the desktop file's %F) or handed over by a second launch.

#include <QString>
#include <QStringList>

#include <functional>

namespace quorl::OpenItems
{

// The option a login start passes (the autostart desktop file's command line).
inline constexpr const char *kLoginItemOption = "--login-item";

bool isLoginItemLaunch(const QStringList &arguments);

// The arguments that are no options ("-…"), made absolute against the working folder. Nothing is looked at
// here: an argument may name a share asleep, and the window's opener looks at each off the UI thread.
QStringList fromArguments(const QStringList &arguments);

// The one item to open of several, isFolder telling the folders (what a look at each found): the first
// folder, in the order given; without one the photo
// whose file name sorts first in the file manager's natural order (a later one replaces the choice only
// when its name sorts strictly before, so the earlier of two equal names stays); without a photo the first
// item. Empty for an empty list.
QString choose(const QStringList &paths, const std::function<bool(const QString &path)> &isFolder);

} // namespace quorl::OpenItems
