/*
 * Paints the product mark and the word "quorl" side by side in the status ink, and a one-by-twelve
 * divider in faint window text. Both widgets take their colours from the palette at each paint and
 * keep no drawing state between paints.
 */
#include "chrome/ui/StatusBrand.h"

#include "chrome/ui/BrandViews.h"
#include "chrome/ui/LensQMark.h"

#include <QPainter>

namespace quorl
{

namespace
{

constexpr int kMarkSide = 16;
constexpr int kSpacing = 1;

QFont wordFont()
{
    return Theme::font(11.5, QFont::DemiBold);
}

} // namespace

StatusBrand::StatusBrand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusBrand"));
    setAccessibleName(QStringLiteral("Quorl"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Width is the mark, the gap, the word's advance and one spare pixel; height is the taller of the
// mark and the text line, so a 14 px line still gives 16.
QSize StatusBrand::sizeHint() const
{
    const QFontMetrics metrics(wordFont());
    return {kMarkSide + kSpacing + metrics.horizontalAdvance(QStringLiteral("quorl")) + 1,
        std::max(kMarkSide, metrics.height())};
}

void StatusBrand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = BrandInk::status(palette());
    // The mark is centred vertically in whatever height the layout gives; the word fills the rest
    // of the width to its right.
    LensQMark::paint(painter, QRectF(0, (height() - kMarkSide) / 2.0, kMarkSide, kMarkSide), ink);
    painter.setFont(wordFont());
    painter.setPen(ink);
    painter.drawText(QRectF(kMarkSide + kSpacing, 0, width() - kMarkSide - kSpacing, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QStringLiteral("quorl"));
}

StatusDivider::StatusDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusDivider"));
    setFixedSize(1, 12);
}

QColor StatusDivider::color(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    // Taking the window text colour at 20% opacity keeps the line visible on light and dark
    // palettes alike.
    color.setAlphaF(0.2);
    return color;
}

void StatusDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color(palette()));
}

} // namespace quorl
