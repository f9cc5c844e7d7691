/*
 * Pure functions that map the browser's state to Look values or tooltip strings for the bottom
 * bar's buttons. They hold no state, apart from the shared dimmed opacity used for controls that
 * do not apply in the current view mode.
 */
#include "library/BottomBarLooks.h"

namespace quorl::BottomBarLooks
{

namespace
{

// Used by the info switch and the size switch whenever they do not apply in the current view mode.
constexpr double kDimmed = 0.35;

} // namespace

Look star(bool hasFolder, bool isFavorite, const QString &keyHint)
{
    // Without a folder, the star is disabled and its tooltip omits the key hint.
    if (!hasFolder)
        return {QStringLiteral("star"), false, QStringLiteral("Open a folder first"), false, 1.0};
    if (isFavorite)
        return {QStringLiteral("star.fill"), true, QStringLiteral("Remove this folder from Favorites"), true, 1.0};
    return {QStringLiteral("star"), false, QStringLiteral("Add this folder to Favorites ") + keyHint, true, 1.0};
}

Look info(ViewMode mode, bool showInfo, const QString &keyHint)
{
    // Outside the loupe, the info switch is dimmed and disabled, and its tooltip names the loupe
    // view instead of a key.
    const bool loupe = mode == ViewMode::loupe;
    return {loupe && showInfo ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle"),
        loupe && showInfo,
        loupe ? QStringLiteral("Show or hide info ") + keyHint : QStringLiteral("Info (Loupe view)"),
        loupe,
        loupe ? 1.0 : kDimmed};
}

Look fullScreen(const QString &keyHint)
{
    return {QStringLiteral("arrow.up.left.and.arrow.down.right"),
        false,
        QStringLiteral("Full screen window ") + keyHint,
        true,
        1.0};
}

QString reviewToggleTooltip(bool shown, const QString &keyHint)
{
    return (shown ? QStringLiteral("Hide review progress ") : QStringLiteral("Show review progress ")) + keyHint;
}

bool sizeSwitchEnabled(ViewMode mode)
{
    return mode == ViewMode::grid;
}

double sizeSwitchOpacity(ViewMode mode)
{
    return mode == ViewMode::grid ? 1.0 : kDimmed;
}

QString sizeSwitchTooltip(ViewMode mode)
{
    return mode == ViewMode::grid ? QStringLiteral("Thumbnail size") : QStringLiteral("Thumbnail size (Grid view)");
}

QString thumbSizeName(ThumbSize size)
{
    switch (size) {
    case ThumbSize::small:
        return QStringLiteral("Small");
    case ThumbSize::medium:
        return QStringLiteral("Medium");
    case ThumbSize::large:
        return QStringLiteral("Large");
    }
    // This is reached only for a value outside the enum, which yields an empty name.
    return {};
}

QString thumbSizeTooltip(ThumbSize size)
{
    return thumbSizeName(size) + QStringLiteral(" thumbnails");
}

double thumbSizeGlyph(ThumbSize size)
{
    switch (size) {
    case ThumbSize::small:
        return 8.5;
    case ThumbSize::medium:
        return 11;
    case ThumbSize::large:
        return 13.5;
    }
    // For a value outside the enum, this falls back to the medium glyph size.
    return 11;
}

} // namespace quorl::BottomBarLooks
