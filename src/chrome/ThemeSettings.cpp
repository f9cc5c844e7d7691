#include "chrome/ThemeSettings.h"

#include "chrome/Prefs.h"
#include "platform/Defaults.h"

#include <algorithm>

namespace quorl
{

ThemeSettings ThemeSettings::read(const Defaults &defaults)
{
    ThemeSettings s;
    s.accentHex = defaults.string(Prefs::kAccentHex).value_or(QString(Prefs::kDefaultAccentHex));
    s.useSystemAccent = defaults.boolean(Prefs::kUseSystemAccent).value_or(Prefs::kDefaultUseSystemAccent);
    s.tintAmount = defaults.number(Prefs::kTintAmount).value_or(Prefs::kDefaultTintAmount);
    s.tintSidebar = defaults.boolean(Prefs::kTintSidebar).value_or(Prefs::kDefaultTintSidebar);
    s.tintPhotos = defaults.boolean(Prefs::kTintPhotos).value_or(Prefs::kDefaultTintPhotos);
    return s;
}

bool ThemeSettings::isThemeKey(const QString &key)
{
    for (const QLatin1StringView themeKey :
        {Prefs::kAccentHex, Prefs::kUseSystemAccent, Prefs::kTintAmount, Prefs::kTintSidebar, Prefs::kTintPhotos}) {
        if (key == themeKey)
            return true;
    }
    return false;
}

QColor ThemeSettings::accent(const QColor &systemAccent) const
{
    return useSystemAccent ? systemAccent : colorFromHex(accentHex);
}

QColor ThemeSettings::tint(TintArea area, const QColor &systemAccent) const
{
    const bool on = area == TintArea::photos ? tintPhotos : tintSidebar;
    QColor color = accent(systemAccent);
    color.setAlphaF(on ? float(std::clamp(tintAmount, 0.0, 1.0)) : 0.0f);
    return color;
}

} // namespace quorl
