/*
 * Collects the five theme preferences from Defaults into one value, or takes their fallbacks
 * instead, and derives the accent and tint colours from that value. isThemeKey lets a caller that
 * watches changed keys tell whether the theme must be read again.
 */
#include "chrome/ThemeSettings.h"

#include "chrome/Prefs.h"
#include "platform/Defaults.h"

#include <algorithm>

namespace quorl
{

ThemeSettings ThemeSettings::read(const Defaults &defaults)
{
    ThemeSettings s;
    s.accentHex = Prefs::kAccentHex.read(defaults);
    s.useSystemAccent = Prefs::kUseSystemAccent.read(defaults);
    // Stored exactly as read; the clamp to 0…1 happens only in tint().
    s.tintAmount = Prefs::kTintAmount.read(defaults);
    s.tintSidebar = Prefs::kTintSidebar.read(defaults);
    s.tintPhotos = Prefs::kTintPhotos.read(defaults);
    return s;
}

ThemeSettings ThemeSettings::documented()
{
    ThemeSettings s;
    s.accentHex = Prefs::kAccentHex.fallback;
    s.useSystemAccent = Prefs::kUseSystemAccent.fallback;
    s.tintAmount = Prefs::kTintAmount.fallback;
    s.tintSidebar = Prefs::kTintSidebar.fallback;
    s.tintPhotos = Prefs::kTintPhotos.fallback;
    return s;
}

bool ThemeSettings::isThemeKey(const QString &key)
{
    return Prefs::kAccentHex.matches(key) || Prefs::kUseSystemAccent.matches(key) || Prefs::kTintAmount.matches(key)
        || Prefs::kTintSidebar.matches(key) || Prefs::kTintPhotos.matches(key);
}

QColor ThemeSettings::accent(const QColor &systemAccent) const
{
    // With the system accent on, accentHex is ignored entirely.
    return useSystemAccent ? systemAccent : colorFromHex(accentHex);
}

QColor ThemeSettings::tint(TintArea area, const QColor &systemAccent) const
{
    // Every area other than photos follows the sidebar switch.
    const bool on = area == TintArea::photos ? tintPhotos : tintSidebar;
    QColor color = accent(systemAccent);
    // Example: a tintAmount of 1.4 gives alpha 1.0 and -0.2 gives 0. With the area's switch off,
    // the accent colour is kept but made fully transparent.
    color.setAlphaF(on ? float(std::clamp(tintAmount, 0.0, 1.0)) : 0.0f);
    return color;
}

} // namespace quorl
