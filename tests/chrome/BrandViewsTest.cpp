/*
 * Checks the brand drawing helpers. It tests LensQMark's shape at chosen pixels, across two sizes
 * and inside a wide frame. It checks the exact ink, emboss and edge colours on a light and a dark
 * window, and CapsHeader's upper-cased secondary text. It also checks that each brand widget shows
 * to accessibility as one element named Quorl with a non-empty size hint.
 */
#include "widgets/BrandViews.h"

#include "widgets/LensQMark.h"
#include "widgets/StatusBrand.h"

#include <QAccessible>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Only alpha is read, so the shape checks do not depend on the colour the mark is drawn in.
int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The light and dark palettes built from this differ only in their Window colour.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

TEST(LensQMark, StemGlintAndRingOpeningAtOneHundredPixels)
{
    // Each row names a part of the mark at a pixel of the 100-pixel render that must be fully
    // opaque or fully clear.
    const QImage mark = LensQMark::render(100, Qt::black);

    const struct {
        const char *rule;
        int x, y;
        bool opaque;
    } rows[] = {
        {"the stem below the ring", 63, 75, true},
        {"the glint up and left of the centre", 42, 44, true},
        {"the ring's opening at its centre", 46, 48, false},
        {"the ring itself, left side", 30 + 2, 48, true},
        {"outside everything, top-left corner", 3, 3, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Exact 255 or 0 means the chosen points lie well inside or outside the shape, away from
        // antialiased edges.
        if (row.opaque)
            EXPECT_EQ(alphaAt(mark, row.x, row.y), 255);
        else
            EXPECT_EQ(alphaAt(mark, row.x, row.y), 0);
    }
}

TEST(LensQMark, TwoSizesDrawTheSameShape)
{
    const QImage small = LensQMark::render(50, Qt::black);
    // Rendering at 200 and smooth-scaling down to 50 gives a reference of the same pixel size to
    // compare with the mark rendered directly at 50.
    const QImage large =
        LensQMark::render(200, Qt::black).scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            // An alpha difference above 96 of 255 counts as a real mismatch. Smaller differences
            // are taken as antialiasing and ignored.
            if (std::abs(alphaAt(small, x, y) - alphaAt(large, x, y)) > 96)
                ++differing;
        }
    }
    // Only antialiased edge pixels may differ, and only a few of them by much.
    EXPECT_LT(differing, 25);
}

TEST(LensQMark, AWideFrameDrawsAtItsHeightFromTheTopLeftCorner)
{
    QImage wide(40, 20, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    QPainter painter(&wide);
    // The frame is twice as wide as it is high. The mark must fill a 20x20 square at its top-left,
    // pixel for pixel the same as a render at size 20, with the right half left transparent.
    LensQMark::paint(painter, QRectF(0, 0, 40, 20), Qt::red);
    painter.end();
    const QImage square = LensQMark::render(20, Qt::red);
    // ASSERT stops at the first pixel that differs instead of reporting hundreds of them.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(wide.pixel(x, y), square.pixel(x, y)) << x << "," << y;
        for (int x = 20; x < 40; ++x)
            ASSERT_EQ(alphaAt(wide, x, y), 0) << "nothing right of the mark";
    }
}

TEST(BrandViews, InksAndEmbossingFollowLightAndDark)
{
    const QPalette light = paletteWithWindow(QColor(236, 236, 236));
    const QPalette dark = paletteWithWindow(QColor(40, 40, 40));

    const struct {
        const char *rule;
        QColor onLight, onDark, expectedLight, expectedDark;
    } rows[] = {
        {"title-bar ink",
            BrandInk::titleBar(light),
            BrandInk::titleBar(dark),
            QColor(0, 0, 0, 71),
            QColor(255, 255, 255, 77)},
        {"status ink", BrandInk::status(light), BrandInk::status(dark), QColor(0, 0, 0, 82), QColor(255, 255, 255, 77)},
        {"embossed ink at strength 1.7",
            Embossed::ink(light, 1.7),
            Embossed::ink(dark, 1.7),
            QColor(0, 0, 0, 69),
            QColor(255, 255, 255, 61)},
        {"highlight edge",
            Embossed::highlight(light),
            Embossed::highlight(dark),
            QColor(255, 255, 255, 217),
            QColor(255, 255, 255, 13)},
        {"shade edge", Embossed::shade(light), Embossed::shade(dark), QColor(0, 0, 0, 26), QColor(0, 0, 0, 140)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // rgba() packs alpha with the colour, so each ink must match in opacity as well as in hue.
        EXPECT_EQ(row.onLight.rgba(), row.expectedLight.rgba());
        EXPECT_EQ(row.onDark.rgba(), row.expectedDark.rgba());
    }
}

TEST(BrandViews, CapsHeaderShowsCapitalsInTheSecondaryColour)
{
    CapsHeader header(QStringLiteral("Send to"));
    // The title is upper-cased both when the header is made and when setTitle changes it.
    EXPECT_EQ(header.text(), QStringLiteral("SEND TO"));
    header.setTitle(QStringLiteral("Camera"));
    EXPECT_EQ(header.text(), QStringLiteral("CAMERA"));
    // The secondary colour shows as window text with reduced alpha.
    EXPECT_LT(header.palette().color(QPalette::WindowText).alphaF(), 0.9);
}

TEST(BrandViews, BrandMarksAreOneElementNamedQuorl)
{
    StatusBrand brand;
    EmbossedLogo logo(1.6);
    TitleBarMark mark;
    WindowBrandTitle title;
    for (QWidget *widget : std::initializer_list<QWidget *>{&brand, &logo, &mark, &title}) {
        SCOPED_TRACE(widget->metaObject()->className());
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Quorl"));
        // No accessible children, so a screen reader meets each mark as one element, not as its
        // parts.
        EXPECT_EQ(element->childCount(), 0);
        EXPECT_FALSE(widget->sizeHint().isEmpty());
    }
    EXPECT_EQ(mark.sizeHint(), QSize(28, 28));
}

TEST(BrandViews, StatusDividerIsAThinRule)
{
    StatusDivider divider;
    // The divider is sized at 1 by 12 pixels, and its middle pixel at row 6 must have been drawn.
    EXPECT_EQ(divider.size(), QSize(1, 12));
    const QImage drawn = divider.grab().toImage();
    EXPECT_GT(qAlpha(drawn.pixel(0, 6)), 0);
}
