/*
 * Lays out and paints one folder tile of the grid, answers its tooltips and builds its context
 * menu, all as free functions the grid calls with a FolderTileInputs. heightFor and paint both go
 * through nameLines with the same width, so the height the grid reserves matches the lines
 * painted. toolTipAt places the cloud badge with the same iconRect offset that paint uses. The
 * folder glyph is cached in function statics shared by every tile. menu turns the current command
 * state, retargeted at this folder, into a context menu through CommandMenu.
 */
#include "library/ui/FolderTile.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browsing/Favorites.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "commands/CommandSet.h"
#include "files/FolderActions.h"
#include "library/ui/FolderRowDelegate.h"
#include "widgets/Alpha.h"
#include "widgets/Badges.h"
#include "widgets/FolderCloudBadge.h"
#include "widgets/GridPalette.h"
#include "widgets/Looks.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quorl::FolderTile
{

namespace
{

constexpr qreal kPadX = 10;
constexpr qreal kPadY = 7;
constexpr qreal kSpacing = 10;
constexpr qreal kGlyphPixels = 20;
constexpr qreal kNamePixels = 13;
constexpr qreal kBadgeSize = 10;

// The width left for the name: the icon, the gaps on both sides of the name and the padding go.
qreal nameWidth(qreal tileWidth)
{
    // Example: a 200-pixel tile leaves 200 - 20 - 28 - 20 = 132 pixels; the result is never below
    // 1, even for a tile too narrow to hold the icon.
    return std::max<qreal>(1, tileWidth - 2 * kPadX - kIconSide - 2 * kSpacing);
}

// The folder glyph in the colour this paint derived from its palette: made again when the colour, the pixel ratio
// or the icon theme changes (a switch of appearance), not for every tile of every paint. Painting is the UI
// thread's alone.
const QPixmap &folderGlyph(const QColor &color, qreal dpr)
{
    // Only one glyph is held, so a paint with any other colour, ratio or theme replaces it.
    static QPixmap glyph;
    static QRgb madeFor = 0;
    static qreal madeAt = 0;
    static QString madeInTheme;
    const QString theme = QIcon::themeName();
    // The null check covers the first call, when madeFor and madeAt are still zero.
    if (glyph.isNull() || madeFor != color.rgba() || madeAt != dpr || madeInTheme != theme) {
        glyph = FolderRowDelegate::tinted(
            FolderRowDelegate::folderIcon(QStringLiteral("folder")), int(kGlyphPixels), color, dpr);
        madeFor = color.rgba();
        madeAt = dpr;
        madeInTheme = theme;
    }
    return glyph;
}

} // namespace

QFont nameFont()
{
    return badgeFont(kNamePixels, QFont::Normal);
}

QStringList nameLines(const QString &name, qreal tileWidth)
{
    const qreal width = nameWidth(tileWidth);
    QTextLayout layout(name, nameFont());
    QTextOption option;
    // Breaks at word boundaries where possible and otherwise inside a word, so a long name without
    // spaces still wraps onto the second line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // The first line keeps QTextLayout's own break; a second line, when there is one, takes all
    // the remaining text.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        // No valid line once the text is used up, so a name that fits one line yields a single
        // entry.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The last line takes the rest of the name, shortened at its end when it does not fit.
            const QString rest = name.mid(line.textStart());
            lines.append(QFontMetricsF(nameFont()).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(name.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

qreal heightFor(const QString &name, qreal tileWidth)
{
    // At least one line's height is counted, even when nameLines returns no line.
    const qreal text =
        QFontMetricsF(nameFont()).lineSpacing() * std::max<qsizetype>(1, nameLines(name, tileWidth).size());
    // Example: with a line spacing of 16, two lines give max(28, 32) + 14 = 46, and one line gives
    // 28 + 14 = 42; kMinHeight 34 applies only when both are smaller.
    return std::max(kMinHeight, 2 * kPadY + std::max(kIconSide, text));
}

QRectF iconRect(const QRectF &tile)
{
    // The icon square sits at the left padding, centred vertically however tall the tile is.
    return {tile.left() + kPadX, tile.center().y() - kIconSide / 2, kIconSide, kIconSide};
}

void paint(QPainter *painter, const QRectF &tile, const FolderTileInputs &in, bool dropTarget, const QPalette &palette)
{
    const QColor accent = Looks::accent(palette);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The ground is 14% accent when the tile is selected and 5% primary otherwise.
    painter->setBrush(in.isSelected ? scaledAlpha(accent, 0.14) : scaledAlpha(GridPalette::primary(palette), 0.05));
    painter->drawRoundedRect(tile, kCornerRadius, kCornerRadius);
    if (in.isSelected) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(accent, 2));
        // Inset 1 pixel with a radius 1 smaller, so the 2-pixel pen stays inside the ground's
        // rounded edge.
        painter->drawRoundedRect(tile.adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    }

    const QRectF icon = iconRect(tile);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap &glyph = folderGlyph(GridPalette::secondary(palette), dpr);
    // The 20-pixel glyph is centred in the 28-pixel icon square.
    painter->drawPixmap(QPointF(icon.center().x() - kGlyphPixels / 2, icon.center().y() - kGlyphPixels / 2), glyph);
    // The badge offset (3, 2) and kBadgeSize must match toolTipAt, which finds the badge by the
    // same rect.
    FolderCloudBadge::paint(painter, icon.translated(3, 2), in.cloud, kBadgeSize);

    const QStringList lines = nameLines(in.name, tile.width());
    const QFontMetricsF metrics(nameFont());
    const qreal textHeight = metrics.lineSpacing() * lines.size();
    // The block of one or two lines is centred vertically on the tile.
    qreal y = tile.center().y() - textHeight / 2;
    const qreal x = icon.right() + kSpacing;
    painter->setFont(nameFont());
    painter->setPen(GridPalette::primary(palette));
    for (const QString &line : lines) {
        painter->drawText(QRectF(x, y, nameWidth(tile.width()), metrics.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            line);
        y += metrics.lineSpacing();
    }

    // Drawn last, so the drop coat lies over the icon and the name.
    if (dropTarget) {
        painter->setBrush(scaledAlpha(accent, 0.16));
        painter->setPen(QPen(accent, 2));
        painter->drawRoundedRect(tile.adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    }
    painter->restore();
}

QString toolTip(const FolderTileInputs &in)
{
    return in.name;
}

QString toolTipAt(const QRectF &tile, const FolderTileInputs &in, const QPointF &pos)
{
    // The cursor over the badge gets the badge's tooltip; anywhere else gets the name.
    if (FolderCloudBadge::rect(iconRect(tile).translated(3, 2), in.cloud, kBadgeSize).contains(pos))
        return FolderCloudBadge::toolTip(in.cloud);
    return toolTip(in);
}

CommandState menuState(const AppCommands &commands, Browser &browser, Navigation &navigation, const QString &folder)
{
    // Starts from the commands' current state and only retargets it, so everything else the menu
    // shows stays as it is now.
    CommandState state = commands.currentState();
    state.target.kind = MenuTarget::Kind::folderTile;
    state.target.item = folder;
    // Navigation decides the folders the trash entry acts on: the selected tiles or this folder
    // alone.
    state.target.items = navigation.folderTargets(folder);
    state.target.isFavorite = browser.isFavorite(folder);
    return state;
}

QMenu *menu(
    const AppCommands &commands, Browser &browser, Navigation &navigation, const QString &folder, QWidget *parent)
{
    return CommandMenu::makeContext(folderMenu(), menuState(commands, browser, navigation, folder), commands, parent);
}

} // namespace quorl::FolderTile
