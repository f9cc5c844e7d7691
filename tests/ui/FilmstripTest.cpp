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
            const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(test::writeImage(path, 64, 48, QColor::fromHsv(i * 17 % 360, 200, 200)));
        }
    }

    // The photos of the cells the strip shows that have no thumbnail on screen.
    static QStringList blankCells(const Filmstrip &strip, const Browser &browser)
    {
        QStringList blank;
        const QRect area = strip.viewport()->rect();
        for (int i = 0; i < browser.photos().size(); ++i) {
            if (!area.intersects(strip.cellRect(i)))
                continue;
            const QString &photo = browser.photos().at(i);
            const ThumbnailImage *thumbnail = strip.thumbnail(photo);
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
    context().opener().open(dir.file(QStringLiteral("IMG_0015.jpg")));
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().mode(), ViewMode::loupe);
    window().resize(1200, 800);
    auto *strip = window().findChild<Filmstrip *>();
    ASSERT_TRUE(strip);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return strip->isVisible() && !strip->isScrolling() && blankCells(*strip, browser()).isEmpty();
        },
        10000))
        << blankCells(*strip, browser()).join(QLatin1Char(' ')).toStdString();

    for (const char *name : {"IMG_0002.jpg", "IMG_0006.jpg"})
        context().culling().setFlag(Flag::reject, dir.file(QString::fromLatin1(name)));
    answers.confirmation = [](const Confirmation &) {
        return true;
    };
    context().fileActions().trashRejects();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return browser().photos().size() == 28;
        },
        10000));
    ASSERT_EQ(QFileInfo(browser().current()).fileName(), QStringLiteral("IMG_0015.jpg"));

    // No scroll, no key, no pointer: the strip asks for the cells it now shows by itself.
    const bool filled = QTest::qWaitFor(
        [&] {
            return !strip->isScrolling() && blankCells(*strip, browser()).isEmpty();
        },
        5000);
    EXPECT_TRUE(filled) << "blank: " << blankCells(*strip, browser()).join(QLatin1Char(' ')).toStdString();
}
