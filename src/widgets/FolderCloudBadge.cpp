/*
 * Draws a cloud badge at the bottom-right corner of a folder icon for the partial and cloud-only
 * states, and gives the badge's rect and a tooltip. rect and paint share the drawn test, so rect
 * is empty exactly when paint draws nothing, and paint draws inside that rect.
 */
#include "widgets/FolderCloudBadge.h"

#include "widgets/Looks.h"
#include "widgets/Symbols.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace quorl::FolderCloudBadge
{

namespace
{

bool drawn(std::optional<FolderCloudState> state)
{
    // An empty optional compares unequal to either value, so no state draws nothing.
    return state == FolderCloudState::partial || state == FolderCloudState::cloudOnly;
}

// The disc reaches 1.5 points beyond the glyph on every side.
constexpr qreal kRim = 1.5;

} // namespace

QRectF rect(const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size)
{
    if (!drawn(state))
        return {};
    // Example: an icon of (0, 0, 32, 32) with size 12 gives a glyph of (20, 20, 12, 12) and a disc
    // of (18.5, 18.5, 15, 15), which overhangs the icon by 1.5.
    const QRectF glyph(iconRect.right() - size, iconRect.bottom() - size, size, size);
    return glyph.adjusted(-kRim, -kRim, kRim, kRim);
}

void paint(QPainter *painter, const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size)
{
    if (!drawn(state))
        return;
    const QRectF disc = rect(iconRect, state, size);
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The disc uses the application's window colour, not the widget's palette.
    painter->setBrush(palette.color(QPalette::Window));
    painter->drawEllipse(disc);
    // The glyph goes back inside the rim, into the glyph square itself.
    Symbols::paint(*painter,
        state == FolderCloudState::cloudOnly ? QStringLiteral("icloud.fill") : QStringLiteral("icloud"),
        disc.adjusted(kRim, kRim, -kRim, -kRim),
        Looks::accentMark(palette),
        1.4);
    painter->restore();
}

QString toolTip(std::optional<FolderCloudState> state)
{
    if (state == FolderCloudState::partial)
        return QStringLiteral("Partly downloaded: some photos are only in the cloud");
    if (state == FolderCloudState::cloudOnly)
        return QStringLiteral("Only in the cloud: photos download when you open them");
    return {};
}

} // namespace quorl::FolderCloudBadge
