#pragma once

#include <QString>

namespace quorl::Places
{

// The user's standard folders, from the XDG settings so that tests can point them elsewhere.
QString home();
QString pictures(); // the user's Pictures folder (XDG_PICTURES_DIR), whether or not it exists yet
QString movies(); // XDG_VIDEOS_DIR
QString desktop();
QString documents();
QString downloads();
QString applicationData(); // $XDG_DATA_HOME/Quorl (desktop picture copies live below it)
QString cache(); // $XDG_CACHE_HOME/org.quorl.Quorl (the thumbnail disk cache lives below it)
QString config(); // $XDG_CONFIG_HOME/Quorl
QString state(); // $XDG_STATE_HOME/Quorl (what a run leaves for the next, such as folders still to sweep)

// A path as shown to the user: the home folder and what lies below it written with "~".
QString tildePath(const QString &path);

inline constexpr const char *kAppId = "org.quorl.Quorl";

} // namespace quorl::Places
