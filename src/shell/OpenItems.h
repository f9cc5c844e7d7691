#pragma once

// The items Quorl is asked to open: from its command line (the file manager passes the chosen files and
// folders, the desktop file's %F) or handed over by a second launch.

#include <QString>
#include <QStringList>

namespace quorl::OpenItems
{

// The option a login start passes (the autostart desktop file's command line).
inline constexpr const char *kLoginItemOption = "--login-item";

bool isLoginItemLaunch(const QStringList &arguments);

// The arguments that are no options ("-…"), made absolute against the working folder; only paths of
// existing entries are kept.
QStringList fromArguments(const QStringList &arguments);

// The one item to open of several: the first existing folder, in the order given; without one the photo
// whose file name sorts first in the file manager's natural order (a later one replaces the choice only
// when its name sorts strictly before, so the earlier of two equal names stays); without a photo the first
// item. Empty for an empty list.
QString choose(const QStringList &paths);

} // namespace quorl::OpenItems
