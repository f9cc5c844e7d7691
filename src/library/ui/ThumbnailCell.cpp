#include "library/ui/ThumbnailCell.h"

#include "commands/KeyHints.h"
#include "viewer/ui/ThumbnailImage.h"
#include "widgets/AccentTint.h"
#include "widgets/Alpha.h"
#include "widgets/Badges.h"
#include "widgets/CloudBadge.h"
#include "widgets/GridPalette.h"
#include "widgets/Looks.h"
#include "widgets/QuorlAccent.h"
#include "widgets/TextTone.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <array>
#include <functional>

namespace quorl::ThumbnailCell
{

namespace
{

constexpr qreal kFlagPadding = 5;
constexpr qreal kPairPadding = 6;
constexpr qreal kStarsPadding = 5;
constexpr qreal kCloudPadding = 5;
constexpr qreal kCaptionPixels = 11;

// A rectangle's stroke of width w lying inside its border.
QRectF strokeInside(const QRectF &rect, qreal w)
{
    return rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
}

// The rings' colour: the accent as a mark that stands 3:1 apart from the grid around the cell (the window under
// the photos' tint) and from the selected cell's ground inside the ring, derived anew at each paint.
QColor ringColor(const QPalette &palette, const QColor &selectedGround)
{
    const QColor grid = TextTones::over(
        AccentTint::colorOf(QuorlAccent::settings(), TintArea::photos), palette.color(QPalette::Window));
    // Every selected cell of a frame asks with the same colours: the last answer is kept.
    static std::array<QRgba64, 3> asked{};
    static QColor answer;
    const std::array<QRgba64, 3> now{grid.rgba64(), Looks::accent(palette).rgba64(), selectedGround.rgba64()};
    if (now != asked || !answer.isValid()) {
        asked = now;
        answer = Looks::accentMark(palette, {grid, TextTones::over(selectedGround, grid)});
    }
    return answer;
}

// What a look is drawn for: its kind, its size and pixel ratio and the values it is drawn with (colours,
// states), all as plain numbers, so that finding a look in a frame builds no string.
struct LookKey {
    const char *what;
    QSizeF size;
    qreal dpr;
    std::array<quint64, 4> values{};

    bool operator==(const LookKey &) const = default;
};

size_t qHash(const LookKey &key, size_t seed = 0)
{
    seed = qHashMulti(seed, quintptr(key.what), key.size.width(), key.size.height(), key.dpr);
    return qHashRange(key.values.begin(), key.values.end(), seed);
}

// The square's ground and its rings are the same for every cell of a size and state: each is drawn once
// into a pixmap and then copied, because blending large translucent shapes is the costly part of a frame.
QPixmap look(const LookKey &key, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    // Never released: nothing of it outlives the application's last paint in an order that matters.
    static auto *looks = new QHash<LookKey, QPixmap>;
    QHash<LookKey, QPixmap> &cache = *looks;
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() > 64)
        cache.clear();
    QImage image((key.size * key.dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(0, 0), key.size));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(key, pixmap);
    return pixmap;
}

// Copies the parts of a look that lie in area (relative to where the look lies) and nowhere else.
void drawLookIn(QPainter *painter, QPointF at, const QPixmap &pixmap, const QRegion &area)
{
    const qreal dpr = pixmap.devicePixelRatio();
    for (const QRect &part : area) {
        const QRectF target = QRectF(part).translated(at);
        painter->drawPixmap(target, pixmap, QRectF(QPointF(part.topLeft()) * dpr, QSizeF(part.size()) * dpr));
    }
}

// A caption laid out once for its name, width and font: eliding and shaping a name cost more than the
// rest of a cell, and scrolling draws the same names frame after frame.
const QStaticText &captionLayout(const QString &path, qreal width)
{
    // Never released, as the looks.
    static auto *layouts = new QHash<std::pair<QString, qreal>, QStaticText>;
    static auto *layoutFont = new QFont;
    const QFont font = captionFont();
    if (font != *layoutFont || font.resolveMask() != layoutFont->resolveMask()) {
        layouts->clear();
        *layoutFont = font;
    }
    const std::pair<QString, qreal> key(path, width);
    if (const auto it = layouts->constFind(key); it != layouts->cend())
        return *it;
    if (layouts->size() > 4096)
        layouts->clear();
    QStaticText text(captionText(path, width));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return *layouts->insert(key, text);
}

} // namespace

QFont captionFont()
{
    return badgeFont(kCaptionPixels, QFont::Medium);
}

qreal captionHeight()
{
    return QFontMetricsF(captionFont()).height();
}

QString captionText(const QString &path, qreal width)
{
    return QFontMetricsF(captionFont()).elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, width);
}

Geometry geometry(const QRectF &cell, const ThumbnailCellInputs &in)
{
    Geometry g;
    const qreal side = cell.width();
    g.square = QRectF(cell.topLeft(), QSizeF(side, side));
    g.image = g.square.adjusted(kImageInset, kImageInset, -kImageInset, -kImageInset);
    if (in.flag != Flag::none)
        g.flag =
            QRectF(g.square.topLeft() + QPointF(kFlagPadding, kFlagPadding), FlagBadge::sizeFor(in.flag, kFlagSize));
    if (!in.pairLabel.isEmpty()) {
        const QSizeF size = PairBadge::sizeFor(in.pairLabel);
        g.pair = QRectF(QPointF(g.square.right() - kPairPadding - size.width(), g.square.top() + kPairPadding), size);
    }
    if (in.rating >= 1) {
        const QSizeF size = StarsView::sizeFor(in.rating, kStarsSize);
        g.stars = QRectF(
            QPointF(g.square.center().x() - size.width() / 2, g.square.bottom() - kStarsPadding - size.height()), size);
    }
    if (in.cloud != CloudCellState::local) {
        g.cloud = QRectF(g.square.right() - kCloudPadding - CloudBadge::kSize,
            g.square.bottom() - kCloudPadding - CloudBadge::kSize,
            CloudBadge::kSize,
            CloudBadge::kSize);
    }
    g.caption = QRectF(cell.left(), g.square.bottom() + 6, side, captionHeight());
    return g;
}

ThumbnailImage::Shape imageShape(const QRectF &cell, qreal dpr)
{
    return {geometry(cell, {}).image.size(), ThumbnailImage::ContentMode::fit, kImageCornerRadius, dpr};
}

void paint(QPainter *painter,
    const QRectF &cell,
    const ThumbnailCellInputs &in,
    const ThumbnailImage *image,
    const QPalette &palette)
{
    const Geometry g = geometry(cell, in);
    const QColor accent = Looks::accent(palette);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The ground of the square, only where the thumbnail leaves it to be seen; a rejected photo's is
    // dimmed, its badges, ring and caption are not.
    const QColor ground = in.isSelected ? scaledAlpha(accent, 0.14) : scaledAlpha(GridPalette::primary(palette), 0.04);
    const QPixmap groundLook =
        look({"ground", g.square.size(), dpr, {ground.rgba64()}}, [&ground](QPainter &p, const QRectF &r) {
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
            p.drawRoundedRect(r, kCornerRadius, kCornerRadius);
        });
    const bool hasImage = image && !image->image().isNull();
    const bool dimmed = in.flag == Flag::reject;
    const QRect square = g.square.toAlignedRect();
    if (square.topLeft() == g.square.topLeft()) {
        QRegion uncovered(QRect(QPoint(0, 0), square.size()));
        if (hasImage && !dimmed) {
            uncovered -= image->opaqueArea(g.image, ThumbnailImage::ContentMode::fit, kImageCornerRadius)
                             .translated(-square.topLeft());
        }
        drawLookIn(painter, g.square.topLeft(), groundLook, uncovered);
    } else {
        painter->drawPixmap(g.square.topLeft(), groundLook);
    }

    if (hasImage) {
        painter->setOpacity(dimmed ? kRejectedOpacity : 1.0);
        image->paint(painter, g.image, ThumbnailImage::ContentMode::fit, kImageCornerRadius);
        painter->setOpacity(1.0);
    }

    FlagBadge::paint(painter, g.flag.topLeft(), in.flag, kFlagSize);
    if (!g.pair.isEmpty())
        PairBadge::paint(painter, g.pair.topLeft(), in.pairLabel);
    if (!g.stars.isEmpty())
        StarsView::paint(painter, g.stars.topLeft(), in.rating, kStarsSize);
    if (!g.cloud.isEmpty())
        CloudBadge::paint(painter, g.cloud, in.cloud == CloudCellState::downloading);

    // The selection ring lies inside the square's border, so it never changes the cell's size; an
    // unselected cell's ring is clear. The comparison ring lies over it.
    if (in.isSelected || in.isSecondary) {
        const bool selected = in.isSelected;
        const bool focused = in.isFocused;
        const bool secondary = in.isSecondary;
        const QColor ring = ringColor(palette, scaledAlpha(accent, 0.14));
        painter->drawPixmap(g.square.topLeft(),
            look({"rings", g.square.size(), dpr, {ring.rgba64(), selected, focused, secondary}},
                [&](QPainter &p, const QRectF &r) {
                    p.setBrush(Qt::NoBrush);
                    if (selected) {
                        const qreal w = focused ? 3.5 : 2;
                        p.setPen(QPen(ring, w));
                        p.drawRoundedRect(strokeInside(r, w), kCornerRadius - w / 2, kCornerRadius - w / 2);
                    }
                    if (secondary) {
                        QPen dashed(ring, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
                        dashed.setDashPattern({5.0 / 2, 3.0 / 2}); // in units of the pen width
                        p.setPen(dashed);
                        p.drawRoundedRect(strokeInside(r, 2), kCornerRadius - 1, kCornerRadius - 1);
                    }
                }));
    }

    painter->setFont(captionFont());
    painter->setPen(in.isSelected ? GridPalette::primary(palette) : GridPalette::secondary(palette));
    painter->drawStaticText(g.caption.topLeft(), captionLayout(in.url, g.caption.width()));
    painter->restore();
}

QString toolTipAt(const QRectF &cell, const ThumbnailCellInputs &in, QPointF pos)
{
    const Geometry g = geometry(cell, in);
    // The comparison ring lies over everything else of the square.
    if (in.isSecondary && g.square.contains(pos))
        return QStringLiteral("Marked for Compare. Press ") + keyText(CommandSet::hintKey(CommandId::compare));
    if (g.flag.contains(pos))
        return FlagBadge::toolTip(in.flag, CommandSet::flagKeyHint(in.flag));
    if (g.pair.contains(pos))
        return PairBadge::toolTip();
    if (g.stars.contains(pos))
        return StarsView::toolTip(in.rating);
    if (g.cloud.contains(pos))
        return CloudBadge::toolTip(in.cloud == CloudCellState::downloading);
    return {};
}

} // namespace quorl::ThumbnailCell
