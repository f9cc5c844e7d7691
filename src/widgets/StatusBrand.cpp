/*
 * Paints the product mark and the short separator of a status line. StatusBrand draws LensQMark's
 * letter mark with the word "quorl" beside it, with a mark side of 16 and a spacing of 1, in
 * BrandInk's status colour. StatusDivider fills its fixed 1 × 12 rectangle.
 */
#include "widgets/StatusBrand.h"

#include "widgets/BrandViews.h"
#include "widgets/LensQMark.h"

#include <QPainter>

namespace quorl
{

namespace
{

constexpr int kMarkSide = 16;
constexpr int kSpacing = 1;

// Made anew on each call, so the size hint and the painting measure the same font.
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

QSize StatusBrand::sizeHint() const
{
    return LensQMark::sizeWithWord(kMarkSide, kSpacing, wordFont(), QStringLiteral("quorl"));
}

void StatusBrand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    LensQMark::paintWithWord(
        painter, QRectF(rect()), kMarkSide, kSpacing, wordFont(), QStringLiteral("quorl"), BrandInk::status(palette()));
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
    // The text colour at 20% opacity, so the line follows the palette it is painted with.
    color.setAlphaF(0.2);
    return color;
}

void StatusDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color(palette()));
}

} // namespace quorl
