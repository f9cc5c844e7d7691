#include "library/ui/ThumbnailCell.h"

#include "viewer/ui/ThumbnailImage.h"
#include "widgets/Badges.h"
#include "widgets/CloudBadge.h"
#include "widgets/GridPalette.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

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

// The square's ground and its rings are the same for every cell of a size and state: each is drawn once
// into a pixmap and then copied, because blending large translucent shapes is the costly part of a frame.
QPixmap look(const QString &key, QSizeF size, qreal dpr, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    // Never released: nothing of it outlives the application's last paint in an order that matters.
    static auto *looks = new QHash<QString, QPixmap>;
    QHash<QString, QPixmap> &cache = *looks;
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() > 64)
        cache.clear();
    QImage image((size * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(key, pixmap);
    return pixmap;
}

QString lookKey(const char *what, QSizeF size, qreal dpr, std::initializer_list<quint64> values)
{
    QString key = QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('@') + QString::number(dpr);
    for (quint64 value : values)
        key += QLatin1Char(' ') + QString::number(value);
    return key;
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

void paint(QPainter *painter,
    const QRectF &cell,
    const ThumbnailCellInputs &in,
    const ThumbnailImage *image,
    const QPalette &palette)
{
    const Geometry g = geometry(cell, in);
    const QColor accent = GridPalette::accent(palette);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The ground of the square.
    const QColor ground = in.isSelected ? GridPalette::withAlpha(accent, 0.14)
                                        : GridPalette::withAlpha(GridPalette::primary(palette), 0.04);
    painter->drawPixmap(g.square.topLeft(),
        look(lookKey("ground", g.square.size(), dpr, {ground.rgba64()}),
            g.square.size(),
            dpr,
            [&ground](QPainter &p, const QRectF &r) {
                p.setPen(Qt::NoPen);
                p.setBrush(ground);
                p.drawRoundedRect(r, kCornerRadius, kCornerRadius);
            }));

    // The thumbnail; a rejected photo's is dimmed, its badges, ring and caption are not.
    if (image && !image->image().isNull()) {
        painter->setOpacity(in.flag == Flag::reject ? kRejectedOpacity : 1.0);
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
        painter->drawPixmap(g.square.topLeft(),
            look(lookKey("rings", g.square.size(), dpr, {accent.rgba64(), selected, focused, secondary}),
                g.square.size(),
                dpr,
                [&](QPainter &p, const QRectF &r) {
                    p.setBrush(Qt::NoBrush);
                    if (selected) {
                        const qreal w = focused ? 3.5 : 2;
                        p.setPen(QPen(accent, w));
                        p.drawRoundedRect(strokeInside(r, w), kCornerRadius - w / 2, kCornerRadius - w / 2);
                    }
                    if (secondary) {
                        QPen dashed(accent, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
                        dashed.setDashPattern({5.0 / 2, 3.0 / 2}); // in units of the pen width
                        p.setPen(dashed);
                        p.drawRoundedRect(strokeInside(r, 2), kCornerRadius - 1, kCornerRadius - 1);
                    }
                }));
    }

    painter->setFont(captionFont());
    painter->setPen(in.isSelected ? GridPalette::primary(palette) : GridPalette::secondary(palette));
    painter->drawText(
        g.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, captionText(in.url, g.caption.width()));
    painter->restore();
}

QString toolTipAt(const QRectF &cell, const ThumbnailCellInputs &in, QPointF pos)
{
    const Geometry g = geometry(cell, in);
    // The comparison ring lies over everything else of the square.
    if (in.isSecondary && g.square.contains(pos))
        return QStringLiteral("Marked for Compare. Press C");
    if (g.flag.contains(pos))
        return FlagBadge::toolTip(in.flag);
    if (g.pair.contains(pos))
        return PairBadge::toolTip();
    if (g.stars.contains(pos))
        return StarsView::toolTip(in.rating);
    if (g.cloud.contains(pos))
        return CloudBadge::toolTip(in.cloud == CloudCellState::downloading);
    return {};
}

} // namespace quorl::ThumbnailCell
