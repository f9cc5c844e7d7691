#pragma once

#include <QString>

namespace quorl::AppInfo
{

inline constexpr const char *kName = "Quorl";
inline constexpr const char *kDesktopId = "org.quorl.Quorl"; // desktop file, D-Bus name, autostart file

QString version(); // the short version, e.g. "0.1.0"
QString buildDate(); // yyyy-MM-dd of the build

} // namespace quorl::AppInfo
