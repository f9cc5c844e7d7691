/*
 * Checks the layout and text helpers behind grid cells, folder tiles and badges as plain
 * functions, plus a flag toast overlay on a bare host widget. Table-driven rows pair each input
 * with the text or tooltip expected, each row under a SCOPED_TRACE that names its rule. The
 * geometry checks trace exact rectangles from a known cell rectangle. The folder tile test paints
 * into an image, reads its pixels and counts glyph tints through FolderRowDelegate. The toast test
 * builds a test context of its own, whose browser owns the toasts the overlay follows.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "commands/KeyHints.h"
#include "library/GridModel.h"
#include "library/ui/FolderRowDelegate.h"
#include "library/ui/FolderTile.h"
#include "library/ui/ThumbnailCell.h"
#include "platform/Defaults.h"
#include "widgets/Badges.h"
#include "widgets/FlagToast.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Badges, StarsFlagsAndPairLabelSayWhatTheyShow)
{
    const struct {
        const char *rule;
        int rating;
        const char *text;
        const char *tip;
    } stars[] = {
        {"unrated: no stars", 0, "", "0 stars"},
        {"one star, singular", 1, "\u2605", "1 star"},
        {"three stars", 3, "\u2605\u2605\u2605", "3 stars"},
        {"five stars", 5, "\u2605\u2605\u2605\u2605\u2605", "5 stars"},
        {"above five draws five, the tip keeps the value", 7, "\u2605\u2605\u2605\u2605\u2605", "7 stars"},
        {"negative draws none", -2, "", "-2 stars"},
    };

    // Each rating is checked for both the drawn text and the tooltip; the drawn stars stay between
    // 0 and 5 while the tooltip repeats the raw number.
    for (const auto &row : stars) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(StarsView::text(row.rating), QString::fromUtf8(row.text));
        EXPECT_EQ(StarsView::toolTip(row.rating), QString::fromUtf8(row.tip));
    }
    EXPECT_EQ(FlagBadge::sizeFor(Flag::none, 20), QSizeF(0, 0)) << "an unflagged photo's badge takes no space";
    // The second argument sets the badge's size: 20 gives the reject badge a 20 by 20 box.
    EXPECT_EQ(FlagBadge::sizeFor(Flag::reject, 20), QSizeF(20, 20));
    EXPECT_EQ(FlagBadge::toolTip(Flag::pick, CommandSet::flagKeyHint(Flag::pick)), QStringLiteral("Pick (P)"));
    EXPECT_EQ(FlagBadge::toolTip(Flag::reject, CommandSet::flagKeyHint(Flag::reject)), QStringLiteral("Rejected (X)"));
    EXPECT_EQ(PairBadge::toolTip(), QStringLiteral("RAW and JPEG shown as one photo"));
    // The pair badge widens with its label, so RAW+HEIC, one character longer, must be wider than
    // RAW+JPG.
    EXPECT_GT(
        PairBadge::sizeFor(QStringLiteral("RAW+HEIC")).width(), PairBadge::sizeFor(QStringLiteral("RAW+JPG")).width());
}

TEST(ThumbnailCellLook, BadgesSitInTheirCornersAndShowTheirTips)
{
    ThumbnailCellInputs in;
    in.url = QStringLiteral("/p/IMG_0007.JPG");
    in.flag = Flag::pick;
    in.rating = 3;
    in.pairLabel = QStringLiteral("RAW+JPG");
    // The cell is a 172 square, then a 6 gap, then the caption, placed at (100, 50) so that every
    // offset below shows as a plain sum.
    const QRectF cell(100, 50, 172, 172 + 6 + ThumbnailCell::captionHeight());
    const ThumbnailCell::Geometry g = ThumbnailCell::geometry(cell, in);
    EXPECT_EQ(g.square, QRectF(100, 50, 172, 172));
    // The image sits 8 inside the square on each side: 100 + 8 = 108 and 172 - 16 = 156.
    EXPECT_EQ(g.image, QRectF(108, 58, 156, 156));
    // The flag badge starts 5 in from the square's top-left corner; the pair label ends 6 inside
    // the square's right edge at 272 and starts 6 below its top at 50.
    EXPECT_EQ(g.flag.topLeft(), QPointF(105, 55));
    EXPECT_DOUBLE_EQ(g.pair.right(), 272 - 6);
    EXPECT_DOUBLE_EQ(g.pair.top(), 56);
    // The stars sit 5 above the square's bottom at 50 + 172 = 222, centred on 100 + 86 = 186; the
    // caption begins after the 6 gap, at 228.
    EXPECT_DOUBLE_EQ(g.stars.bottom(), 222 - 5);
    EXPECT_DOUBLE_EQ(g.stars.center().x(), 186);
    EXPECT_TRUE(g.cloud.isEmpty()) << "a local photo has no cloud badge";
    EXPECT_DOUBLE_EQ(g.caption.top(), 228);

    const struct {
        const char *rule;
        QPointF pos;
        const char *tip;
    } rows[] = {
        {"flag badge", g.flag.center(), "Pick (P)"},
        {"pair label", g.pair.center(), "RAW and JPEG shown as one photo"},
        {"stars", g.stars.center(), "3 stars"},
        {"the photo itself", g.image.center(), ""},
        {"the caption", g.caption.center(), ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each badge's centre yields that badge's tooltip, while the image and the caption yield
        // empty text.
        EXPECT_EQ(ThumbnailCell::toolTipAt(cell, in, row.pos), QString::fromUtf8(row.tip));
    }
    in.isSecondary = true;
    // A photo marked for compare gets a hint on its picture where a plain photo shows nothing.
    EXPECT_EQ(ThumbnailCell::toolTipAt(cell, in, g.image.center()), QStringLiteral("Marked for Compare. Press C"));

    ThumbnailCellInputs plain;
    plain.url = in.url;
    const ThumbnailCell::Geometry bare = ThumbnailCell::geometry(cell, plain);
    // With no flag, pair label or rating, each badge rectangle is empty and so takes no hits.
    EXPECT_TRUE(bare.flag.isEmpty());
    EXPECT_TRUE(bare.pair.isEmpty());
    EXPECT_TRUE(bare.stars.isEmpty()) << "rating 0 shows no capsule";

    plain.cloud = CloudCellState::downloading;
    const ThumbnailCell::Geometry cloud = ThumbnailCell::geometry(cell, plain);
    // The cloud badge is 18 square and sits 5 in from the square's bottom-right: 272 - 5 - 18 =
    // 249 and 222 - 5 - 18 = 199.
    EXPECT_EQ(cloud.cloud, QRectF(272 - 5 - 18, 222 - 5 - 18, 18, 18));
}

TEST(ThumbnailCellLook, ALongNameStaysOnOneLineKeepingItsExtension)
{
    const QString caption =
        ThumbnailCell::captionText(QStringLiteral("/p/A_very_long_file_name_from_a_camera_export.JPG"), 110);
    // A name too long for 110 is cut in the middle with an ellipsis (U+2026), so both its start
    // and its extension remain.
    EXPECT_TRUE(caption.contains(QChar(0x2026)));
    EXPECT_TRUE(caption.endsWith(QStringLiteral(".JPG")));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("A_")));
    EXPECT_EQ(ThumbnailCell::captionText(QStringLiteral("/p/IMG_1.JPG"), 110), QStringLiteral("IMG_1.JPG"));
}

TEST(FolderTileLook, NamesTakeAtMostTwoLinesEndingInAnEllipsis)
{
    const QString longName = QStringLiteral("Holiday photos from the long summer trip along the coast and back");
    // A short name stays on one line; a long one is cut to two lines, the second ending in an
    // ellipsis and the first a prefix of the name.
    EXPECT_EQ(FolderTile::nameLines(QStringLiteral("Beach"), 220), QStringList{QStringLiteral("Beach")});
    const QStringList lines = FolderTile::nameLines(longName, 220);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(longName.startsWith(lines.first()));
    EXPECT_GE(FolderTile::heightFor(QStringLiteral("Beach"), 220), FolderTile::kMinHeight);
    // Tile height follows the number of lines, and is never below kMinHeight.
    EXPECT_GT(FolderTile::heightFor(longName, 220), FolderTile::heightFor(QStringLiteral("Beach"), 220));

    FolderTileInputs in;
    in.name = longName;
    EXPECT_EQ(FolderTile::toolTip(in), longName) << "hovering shows the whole name";
}

// A folder tile's glyph is made once for the grid's colours, not on every paint of every tile, and a new palette's
// colour shows at once.
TEST(FolderTileLook, TheGlyphIsMadeOnceAndFollowsAPaletteChangeAtOnce)
{
    const QRectF tile(0, 0, 220, FolderTile::kMinHeight);
    FolderTileInputs in;
    in.name = QStringLiteral("Beach");
    // Whether the glyph's pixels show red (or green), the palette's text colour.
    const auto paintedShows = [&](const QPalette &palette, bool red) {
        QImage drawn(tile.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // The tile is painted on white, so a red or a green glyph shows up as a difference between
        // channels.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        FolderTile::paint(&painter, tile, in, false, palette);
        painter.end();
        const QRect icon = FolderTile::iconRect(tile).toAlignedRect().intersected(drawn.rect());
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                // A pixel counts when the wanted channel exceeds the other by more than 60, which
                // white and grey pixels, with equal channels, never reach.
                if ((red ? pixel.red() - pixel.green() : pixel.green() - pixel.red()) > 60)
                    return true;
            }
        }
        return false;
    };

    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::red);
    EXPECT_TRUE(paintedShows(palette, true));
    // tintedCount counts the glyphs made; after the first paint with a palette, three more paints
    // must leave it unchanged.
    const int made = FolderRowDelegate::tintedCount();
    for (int i = 0; i < 3; ++i)
        paintedShows(palette, true);
    EXPECT_EQ(FolderRowDelegate::tintedCount(), made) << "the paints after the first made no glyph";

    // A new text colour must produce a new glyph on the next paint rather than reuse the red one.
    palette.setColor(QPalette::WindowText, Qt::green);
    EXPECT_TRUE(paintedShows(palette, false)) << "the new palette's colour";
    EXPECT_FALSE(paintedShows(palette, true)) << "no glyph of the old palette";
}

TEST(FlagToastOverlay, ShowsTheBrowsersToastCentredAndFadesItOut)
{
    test::TempDir settings;
    Defaults defaults(settings.file(QStringLiteral("settings.json")));
    // The toast belongs to a browser, so the test builds a context of its own on a temporary
    // settings file.
    test::TestContext own(defaults);
    Browser &browser = own.context.browser();
    QWidget host;
    host.resize(600, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Attaching makes the overlay follow the browser's toasts; with no text yet it stays hidden.
    FlagToast *toast = FlagToast::attach(browser.toasts(), &host);
    EXPECT_TRUE(toast->isHidden()) << "no text, no toast";
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Longer than any wait below: the toast is still wanted once its fade-in ends, however slow the machine.
    browser.toasts().show(QStringLiteral("Rejected"), 600);
    EXPECT_FALSE(toast->isHidden());
    EXPECT_EQ(toast->text(), QStringLiteral("Rejected"));
    auto centred = [&] {
        // Within 2 pixels by Manhattan distance, which leaves room for rounding when centring the
        // toast.
        return (toast->geometry().center() - host.rect().center()).manhattanLength() <= 2;
    };
    EXPECT_TRUE(centred());
    // Fully shown once the fade-in ends, and it stays so while wanted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toast->opacity() == 1.0;
        },
        30000));

    // Resizing the host must move the toast with it.
    host.resize(800, 500);
    EXPECT_TRUE(centred()) << "it stays centred";

    // The browser clears its toast after the duration (the same text again, for a short time); the toast fades
    // and goes.
    browser.toasts().show(QStringLiteral("Rejected"), 0.3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toast->isHidden();
        },
        30000));
    // Once the toast is cleared its text is empty, and the hidden overlay asks for no space.
    EXPECT_TRUE(browser.toasts().flagToast().isEmpty());
    EXPECT_EQ(toast->sizeHint(), QSize(0, 0));
}
