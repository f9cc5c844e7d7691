/*
 * Drives the main window's filmstrip in loupe mode, using a fixture that owns the window, its
 * application context and a temporary folder. Each test writes small JPEGs, opens one of them,
 * enlarges the window and waits until every cell inside the strip's viewport holds a decoded
 * thumbnail. It then changes the folder or a flag and checks the strip again. The first test
 * checks that cells refill by themselves after rejects are trashed; the second checks that the
 * current photo's ring keeps its colour when that photo is rejected.
 */
#include "viewer/ui/Filmstrip.h"

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "files/PhotoFileActions.h"
#include "viewer/ui/ThumbnailImage.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class FilmstripTest : public test::MainWindowFixture
{
protected:
    // Photos IMG_0001.jpg … as small real JPEGs.
    void addPhotos(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // arg(i, 4, 10, '0') pads to four digits, so photo 7 is IMG_0007.jpg and the names
            // sort in number order.
            const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            // The hue steps by 17 degrees and wraps at 360, so neighbouring photos differ in
            // colour; photo 3 gets hue 51.
            ASSERT_TRUE(test::writeImage(path, 64, 48, QColor::fromHsv(i * 17 % 360, 200, 200)));
        }
    }

    // The photos of the cells the strip shows that have no thumbnail on screen.
    static QStringList blankCells(const Filmstrip &strip, const Browser &browser)
    {
        QStringList blank;
        const QRect area = strip.viewport()->rect();
        for (int i = 0; i < browser.photos().size(); ++i) {
            // Cells wholly outside the viewport are skipped: only what is on screen must be
            // filled.
            if (!area.intersects(strip.cellRect(i)))
                continue;
            const QString &photo = browser.photos().at(i);
            const ThumbnailImage *thumbnail = strip.thumbnail(photo);
            // A missing thumbnail object and one whose image is still null both count as blank.
            if (!thumbnail || thumbnail->image().isNull())
                blank.append(QFileInfo(photo).fileName());
        }
        return blank;
    }
};

} // namespace

TEST_F(FilmstripTest, AfterTheRejectsGoToTheTrashEveryCellOnScreenShowsItsThumbnail)
{
    addPhotos(30);
    browser().panels().setShowFilmstrip(true);
    // Opening the fifteenth of thirty photos leaves photos on both sides of the current one.
    context().opener().open(dir.file(QStringLiteral("IMG_0015.jpg")));
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().mode(), ViewMode::loupe);
    window().resize(1200, 800);
    auto *strip = window().findChild<Filmstrip *>();
    ASSERT_TRUE(strip);
    // Waits up to ten seconds; on failure the message lists the blank cells by file name.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return strip->isVisible() && !strip->isScrolling() && blankCells(*strip, browser()).isEmpty();
        },
        10000))
        << blankCells(*strip, browser()).join(QLatin1Char(' ')).toStdString();

    // Both rejects come before IMG_0015, so trashing them shifts every later photo two indices
    // down.
    for (const char *name : {"IMG_0002.jpg", "IMG_0006.jpg"})
        context().culling().setFlag(Flag::reject, dir.file(QString::fromLatin1(name)));
    // Every confirmation is answered yes, so trashRejects goes ahead without stopping for a
    // dialog.
    answers.confirmation = [](const Confirmation &) {
        return true;
    };
    context().fileActions().trashRejects();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Thirty photos less the two rejects.
            return browser().photos().size() == 28;
        },
        10000));
    // The current photo is kept by name, not by index: it was at index 14 and is now at 12.
    ASSERT_EQ(QFileInfo(browser().current()).fileName(), QStringLiteral("IMG_0015.jpg"));

    // No scroll, no key, no pointer: the strip asks for the cells it now shows by itself.
    const bool filled = QTest::qWaitFor(
        [&] {
            return !strip->isScrolling() && blankCells(*strip, browser()).isEmpty();
        },
        5000);
    EXPECT_TRUE(filled) << "blank: " << blankCells(*strip, browser()).join(QLatin1Char(' ')).toStdString();
}

// The current photo's ring is drawn as strongly on a rejected photo as on any other: the reject's fading dims its
// picture, not the mark that says which photo is current.
TEST_F(FilmstripTest, TheRingsOfARejectedPhotoAreNotFaded)
{
    addPhotos(3);
    browser().setAutoAdvance(false);
    browser().panels().setShowFilmstrip(true);
    context().opener().open(dir.file(QStringLiteral("IMG_0002.jpg")));
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().mode(), ViewMode::loupe);
    window().resize(1200, 800);
    auto *strip = window().findChild<Filmstrip *>();
    ASSERT_TRUE(strip);
    QTRY_VERIFY(strip->isVisible() && !strip->isScrolling() && blankCells(*strip, browser()).isEmpty());
    const QString photo = browser().current();
    const int index = browser().selection();
    // The ring must be there before it is measured, or both samples would only show the strip's
    // ground.
    ASSERT_TRUE(strip->hasCurrentRing(index));

    // The ring's colour along the top of the cell, where it lies 1 to 3 pixels outside the thumbnail: the pixel
    // of the run that stands furthest from the strip's ground above it.
    const auto ring = [&] {
        // Pending events run first so that the grab shows the repaint after any flag change.
        test::processPendingEvents();
        const QImage image = strip->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = image.devicePixelRatio();
        const QRect cell = strip->cellRect(index);
        // Logical points are multiplied by the device pixel ratio to address the grabbed image's
        // pixels; the ground is sampled 7 points above the cell, beyond the ring.
        const QColor ground = image.pixelColor(QPoint(cell.center().x(), cell.top() - 7) * dpr);
        QColor strongest = ground;
        int furthest = -1;
        // The ring lies somewhere in the three rows above the cell, so the row furthest from the
        // ground by summed channel difference is taken as its colour.
        for (int y = cell.top() - 3; y <= cell.top() - 1; ++y) {
            const QColor pixel = image.pixelColor(QPoint(cell.center().x(), y) * dpr);
            const int distance = std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                + std::abs(pixel.blue() - ground.blue());
            if (distance > furthest) {
                furthest = distance;
                strongest = pixel;
            }
        }
        return strongest;
    };
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor unflagged = ring();
    context().culling().setFlag(Flag::reject, photo);
    QTRY_COMPARE(browser().flag(photo), Flag::reject);
    // The selection must not move on the reject, or the second sample would measure another cell.
    ASSERT_EQ(browser().selection(), index);
    const QColor rejected = ring();
    // A summed RGB difference of at most 6 lets only rounding-sized differences pass between the
    // unflagged and the rejected sample.
    EXPECT_LE(distance(rejected, unflagged), 6)
        << "unflagged " << unflagged.name().toStdString() << ", rejected " << rejected.name().toStdString();
}
