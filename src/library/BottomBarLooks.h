#pragma once

// How the controls of the sidebar's bottom bar look in each state of the browser: symbol, colour, tooltip,
// whether they react, and how strongly they are drawn.

#include "browserstate/BrowserTypes.h"

#include <QString>

namespace quorl::BottomBarLooks
{

// The look of one small symbol button.
struct Look {
    QString symbol;
    bool accent = false; // drawn in the accent colour, else in the secondary colour
    QString tooltip;
    bool enabled = true;
    double opacity = 1.0;

    bool operator==(const Look &) const = default;
};

// A keyHint is the key of the control's command as its tooltip names it ("(Ctrl+Meta+T)", CommandSet::keyHint).

// The favourite star of the open folder (hasFolder false: none open).
Look star(bool hasFolder, bool isFavorite, const QString &keyHint);
// The info panel switch, which only works in the loupe.
Look info(ViewMode mode, bool showInfo, const QString &keyHint);
// The window's own full-screen switch.
Look fullScreen(const QString &keyHint);

// The review meter switch: "Hide review progress (Ctrl+Alt+P)" while it is on, "Show …" while off.
QString reviewToggleTooltip(bool shown, const QString &keyHint);

// The thumbnail size switch works in the grid only.
bool sizeSwitchEnabled(ViewMode mode);
double sizeSwitchOpacity(ViewMode mode);
QString sizeSwitchTooltip(ViewMode mode); // "Thumbnail size" / "Thumbnail size (Grid view)"
QString thumbSizeName(ThumbSize size); // "Small", "Medium", "Large"
QString thumbSizeTooltip(ThumbSize size); // "Large thumbnails"
double thumbSizeGlyph(ThumbSize size); // 8.5, 11, 13.5 points

} // namespace quorl::BottomBarLooks
