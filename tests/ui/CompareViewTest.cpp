/*
 * Tests the compare view inside the main window fixture. The tests load three small images and
 * switch to compare mode through the comparison, then read the two panes' header texts and photos.
 * They click a pane to make it active and send flags and a rating through culling, expecting only
 * that pane's photo to change. Because the flag shows as a badge rather than a word,
 * headerShowsBadge checks for it by drawing a reference badge and searching the pane's grabbed
 * pixels for it. The filmstrip test samples the pixels above two cells to tell the current photo's
 * solid ring from the candidate's dashed one.
 */
#include "viewer/ui/CompareView.h"

#include "MainWindowFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/Panels.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "viewer/Comparison.h"
#include "viewer/ui/Filmstrip.h"
#include "widgets/Badges.h"
#include "widgets/Looks.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

using namespace quorl;
using namespace quorl::test;

namespace
{

class CompareViewTest : public MainWindowFixture
{
protected:
    CompareView &compare()
    {
        // Looked up among the window's children, because the view is made by the main window
        // rather than by the test.
        CompareView *view = window().findChild<CompareView *>();
        EXPECT_TRUE(view);
        return *view;
    }

    // Whether the pane's header capsule shows the flag badge at its size of 16, as the capsule draws it.
    static bool headerShowsBadge(ComparePaneView *pane, Flag flag)
    {
        // The reference badge is drawn at size 16 on the pane's Base colour, the capsule's colour,
        // so that its anti-aliased edges blend the same way as in the header.
        const QSize size = FlagBadge::sizeFor(flag, 16).toSize();
        QImage badge(size, QImage::Format_ARGB32_Premultiplied);
        badge.fill(pane->palette().color(QPalette::Base));
        {
            QPainter painter(&badge);
            painter.setRenderHint(QPainter::Antialiasing);
            FlagBadge::paint(&painter, QPointF(0, 0), flag, 16);
        }
        // Converted to the same premultiplied format as the reference, so that pixel values from
        // the two images compare directly.
        const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A per-channel tolerance of 8 absorbs small rendering differences between the reference
        // and the painted header.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
                && std::abs(qBlue(a) - qBlue(b)) <= 8;
        };
        // Only offsets where the whole badge fits are tried, in the top 60 rows, where the header
        // lies. A 16-pixel-high badge in a taller pane gives y from 0 to 44.
        for (int y = 0; y + size.height() <= std::min(shown.height(), 60); ++y) {
            for (int x = 0; x + size.width() <= shown.width(); ++x) {
                bool same = true;
                for (int by = 0; same && by < size.height(); ++by) {
                    // The inner loops stop at the first pixel that differs, and the search returns
                    // at the first offset that matches completely.
                    for (int bx = 0; same && bx < size.width(); ++bx)
                        same = near(shown.pixel(x + bx, y + by), badge.pixel(bx, by));
                }
                if (same)
                    return true;
            }
        }
        return false;
    }

    void click(QWidget *pane)
    {
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() / 2));
        // Processes pending events so that what the click triggers has happened before the test
        // reads the active pane.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CompareViewTest, TwoPanesWithHeadersAndTheClickedOneTakesTheCullingKeys)
{
    for (const char *name : {"A.jpg", "B.jpg", "C.jpg"})
        ASSERT_TRUE(writeImage(dir.file(QString::fromLatin1(name)), 48, 32));
    context().loader().load(dir.path());
    // Turned off before the flags and the rating below, which the test checks against the photos
    // captured as left and right.
    browser().setAutoAdvance(false);
    context().comparison().toggleCompare();
    ASSERT_EQ(browser().mode(), ViewMode::compare);
    CompareView &view = compare();
    ASSERT_TRUE(view.isVisible());
    const QString left = browser().current();
    // The second photo of the comparison; the test needs it to differ from the current photo so
    // that the two panes can be told apart.
    const QString right = browser().compare().candidate();
    ASSERT_FALSE(right.isEmpty());
    EXPECT_EQ(view.leftPane()->headerTexts().first(), QStringLiteral("Left"));
    EXPECT_EQ(view.rightPane()->headerTexts().first(), QStringLiteral("Right"));
    EXPECT_EQ(view.leftPane()->photo(), left);
    EXPECT_EQ(view.rightPane()->photo(), right);
    EXPECT_FALSE(view.placeholder()->isVisible());

    // The left pane clicked, then P (what the key router calls for it): the left photo is picked.
    click(view.leftPane());
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::left);
    EXPECT_TRUE(view.leftPane()->isActive());
    EXPECT_FALSE(view.rightPane()->isActive());
    // Culling acts on the active pane's photo: only left is picked, and right stays unflagged.
    context().culling().setFlag(Flag::pick);
    EXPECT_EQ(browser().flag(left), Flag::pick);
    EXPECT_EQ(browser().flag(right), Flag::none);
    // The flag is its badge in the header, not a word.
    EXPECT_EQ(view.leftPane()->headerTexts(), (QStringList{QStringLiteral("Left"), QStringLiteral("A.jpg")}));
    EXPECT_TRUE(headerShowsBadge(view.leftPane(), Flag::pick));
    EXPECT_FALSE(headerShowsBadge(view.rightPane(), Flag::pick));
    context().culling().setFlag(Flag::reject);
    EXPECT_TRUE(headerShowsBadge(view.leftPane(), Flag::reject));
    // Clearing the flag removes the reject badge from the header.
    context().culling().setFlag(Flag::none);
    EXPECT_FALSE(headerShowsBadge(view.leftPane(), Flag::reject));

    // The right pane clicked, then 3: three stars on the right photo and in its header.
    click(view.rightPane());
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::right);
    context().culling().setRating(3);
    EXPECT_EQ(browser().rating(right), 3);
    // Three star characters as the header's second text.
    EXPECT_EQ(view.rightPane()->headerTexts().at(1), QString(3, QChar(0x2605)));
    EXPECT_EQ(CompareView::hints(),
        QStringLiteral(
            "\u2190 \u2192 change right photo \u00b7 \u2191 right photo wins \u00b7 click a side, then P / X / "
            "1\u20135 \u00b7 C or Esc to close"));

    // The filmstrip follows its switch.
    browser().panels().setShowFilmstrip(true);
    // The filmstrip's visibility follows the panels switch in both directions.
    EXPECT_TRUE(view.filmstrip()->isVisible());
    browser().panels().setShowFilmstrip(false);
    EXPECT_FALSE(view.filmstrip()->isVisible());
}

TEST_F(CompareViewTest, TheFilmstripsCandidateRingIsDashedAndTheCurrentOnesSolid)
{
    for (const char *name : {"A.jpg", "B.jpg", "C.jpg"})
        ASSERT_TRUE(writeImage(dir.file(QString::fromLatin1(name)), 48, 32));
    context().loader().load(dir.path());
    browser().panels().setShowFilmstrip(true);
    context().comparison().toggleCompare();
    ASSERT_EQ(browser().mode(), ViewMode::compare);
    Filmstrip *strip = compare().filmstrip();
    ASSERT_TRUE(strip->isVisible());
    const int current = browser().selection();
    // indexOf gives -1 if the candidate is not among the photos, which the next assert rules out;
    // it must also differ from the current index, so that two different rings are sampled.
    const int candidate = int(browser().photos().indexOf(browser().compare().candidate()));
    ASSERT_GE(candidate, 0);
    ASSERT_NE(candidate, current);
    // The rings' colour: the accent as a mark that stands apart from the strip.
    const QColor accent = Looks::accentMark(strip->viewport()->palette());
    const QImage shown = strip->viewport()->grab().toImage();
    // Along the straight top edge of a cell's ring, the pixels that are the accent and those that are not.
    const auto ringPixels = [&](int index) {
        const QRect cell = strip->cellRect(index);
        int inked = 0, gaps = 0;
        // The row 3 pixels above the cell is sampled, 8 pixels in from each side to stay clear of
        // the rounded corners: a cell spanning x 0 to 59 gives 44 samples.
        for (int x = cell.left() + 8; x <= cell.right() - 8; ++x) {
            const QColor pixel = shown.pixelColor(x, cell.top() - 3);
            // A tolerance of 24 per channel counts anti-aliased ink as accent.
            const bool isAccent = std::abs(pixel.red() - accent.red()) <= 24
                && std::abs(pixel.green() - accent.green()) <= 24 && std::abs(pixel.blue() - accent.blue()) <= 24;
            (isAccent ? inked : gaps) += 1;
        }
        return std::pair{inked, gaps};
    };
    const auto [currentInk, currentGaps] = ringPixels(current);
    // A solid ring has no gaps at all along its straight top edge.
    EXPECT_GT(currentInk, 20);
    EXPECT_EQ(currentGaps, 0);
    const auto [candidateInk, candidateGaps] = ringPixels(candidate);
    EXPECT_GT(candidateInk, 10);
    // A dashed ring has both ink and gaps; fewer than 6 gaps means the dashes have run together.
    EXPECT_GT(candidateGaps, 5) << "the dashes run into each other";
}
