#pragma once

// The browser's settings: its view switches, sort order and favourites, with their types and defaults.

#include "platform/SettingKey.h"

namespace quorl::BrowserSettings
{

inline const SettingKey<QStringList> kFavorites{"sidebarFolders", {}}; // folder paths in list order
inline const SettingKey<QString> kLastFolder{"lastFolder", {}}; // the folder open at the last run
inline const SettingKey<QString> kSortOrder{"sortOrder", QStringLiteral("name")}; // a PhotoSort's name
// These two read leniently (Defaults::boolReading): "true", "yes" or a number other than 0 count as on.
inline constexpr SettingKey<bool> kSortReversed{"sortReversed", false};
inline constexpr SettingKey<bool> kShowClipping{"showClipping", false};
inline constexpr SettingKey<bool> kAutoAdvance{"autoAdvance", true};
inline constexpr SettingKey<bool> kShowInfo{"showInfo", true};
inline constexpr SettingKey<bool> kShowSidebar{"showSidebar", true};
inline constexpr SettingKey<bool> kShowFilmstrip{"showFilmstrip", true};

} // namespace quorl::BrowserSettings
