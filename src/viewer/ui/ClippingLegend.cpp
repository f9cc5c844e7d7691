/*
 * Draws a one-row legend of the clipping colours on a rounded, translucent capsule. items()
 * describes the row once, and sizeHint and paintEvent walk it with the same spacing rule, so the
 * measured width matches what is drawn.
 */
#include "viewer/ui/ClippingLegend.h"

#include "widgets/Badges.h"
#include "widgets/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace quorl
{

namespace
{

constexpr qreal kFontPixels = 10; // the caption size
constexpr qreal kSwatch = 9;
constexpr qreal kSpacing = 6;
constexpr qreal kPadX = 12;
constexpr qreal kPadY = 5;

QFont legendFont()
{
    return badgeFont(kFontPixels, QFont::DemiBold);
}

// The row's items from the left: a swatch or a text, with the extra space before it.
struct Item {
    // Drawn as a square swatch only when text is empty.
    QColor swatch;
    QString text;
    // Added on top of kSpacing: 4 widens the gap between the two colour pairs, and 6 sets the hint
    // apart.
    qreal extraBefore;
    // Painted in the secondary tone instead of the window text colour.
    bool secondary;
};

QList<Item> items()
{
    return {
        {ClippingLegend::red(), {}, 0, false},
        {{}, QStringLiteral("Highlights"), 0, false},
        {ClippingLegend::blue(), {}, 4, false},
        {{}, QStringLiteral("Shadows"), 0, false},
        {{}, QStringLiteral("J to hide"), 6, true},
    };
}

qreal widthOf(const Item &item, const QFontMetricsF &metrics)
{
    return item.text.isEmpty() ? kSwatch : metrics.horizontalAdvance(item.text);
}

} // namespace

ClippingLegend::ClippingLegend(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Clipping"));
    setAccessibleDescription(QStringLiteral("Highlights red, Shadows blue, J to hide"));
    setFont(legendFont());
    resize(sizeHint());
}

QSize ClippingLegend::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = 2 * kPadX;
    const QList<Item> row = items();
    for (int i = 0; i < row.size(); ++i)
        width += (i > 0 ? kSpacing : 0) + row[i].extraBefore + widthOf(row[i], metrics);
    const qreal height = std::max(kSwatch, metrics.height()) + 2 * kPadY;
    // toSize rounds to the nearest pixel, so adding one pixel each way keeps rounding from cutting
    // into the content.
    return QSizeF(width, height).toSize() + QSize(1, 1);
}

void ClippingLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        updateGeometry();
}

void ClippingLegend::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels inside the widget; a
    // radius of half the height gives round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    // The translucent material: the window colour, mostly opaque, outlined by the text colour at 12 %.
    QColor ground = palette().color(QPalette::Window);
    ground.setAlphaF(0.85f);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.12f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(ground);
    painter.drawRoundedRect(r, radius, radius);

    const QFontMetricsF metrics(font());
    qreal x = kPadX;
    const qreal midY = height() / 2.0;
    const QList<Item> row = items();
    for (int i = 0; i < row.size(); ++i) {
        const Item &item = row[i];
        x += (i > 0 ? kSpacing : 0) + item.extraBefore;
        if (item.text.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.swatch);
            painter.drawRoundedRect(QRectF(x, midY - kSwatch / 2, kSwatch, kSwatch), 2, 2);
        } else {
            painter.setPen(item.secondary ? Symbols::secondaryColor(palette()) : palette().color(QPalette::WindowText));
            // The baseline sits below the middle by half of ascent minus descent, which centres
            // the text's ascent-to-descent box on the same middle as the swatches.
            painter.drawText(QPointF(x, midY + (metrics.ascent() - metrics.descent()) / 2), item.text);
        }
        x += widthOf(item, metrics);
    }
}

} // namespace quorl
