#pragma once

// The settings the accent colour and the tint follow, read together in one place.

#include <QColor>
#include <QString>

namespace quorl
{

class Defaults;

// The parts of a window that may take a tint of the accent colour.
enum class TintArea { sidebar, photos };

struct ThemeSettings {
    QString accentHex;
    bool useSystemAccent = false;
    double tintAmount = 0; // the tint's opacity, not clamped
    bool tintSidebar = true;
    bool tintPhotos = true;

    static ThemeSettings read(const Defaults &defaults);
    // Every setting at its documented default, as a store without any of them reads.
    static ThemeSettings documented();
    // Whether a changed key is one of the settings above.
    static bool isThemeKey(const QString &key);

    // The accent: the colour of "accentHex", or the system's accent with "useSystemAccent" on.
    QColor accent(const QColor &systemAccent) const;
    // The tint laid over an area: the accent at the tint's opacity where the area's switch is on,
    // transparent otherwise.
    QColor tint(TintArea area, const QColor &systemAccent) const;
};

} // namespace quorl
