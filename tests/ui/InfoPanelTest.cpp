/*
 * Drives the main window's info panel through the real folder opener and loader. It checks the
 * panel's sections, the reverse-geocoded place, the map link, the histogram clipping marks, the
 * pick/reject toggles, how it handles broken metadata and its layout at the narrowest width, and
 * also tests the histogram's pure curve builder. Each fixture test writes small photos into the
 * fixture's temporary directory, may stamp Exif tags with editExif, opens one, and waits for
 * loading to end before touching the panel. Results that arrive later, such as the geocoder's
 * answer or the histogram, are polled for up to ten seconds rather than assumed ready.
 */
#include "library/ui/InfoPanel.h"

#include "ExifEdit.h"
#include "FakeDesktop.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "library/InfoPanelModel.h"
#include "library/ui/InfoPanelParts.h"
#include "platform/Defaults.h"
#include "viewer/ui/ClippingLegend.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Tip.h"
#include "widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <exiv2/exiv2.hpp>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

using test::editExif;

using test::setExifValue;

// A photo taken in the centre of Paris with a camera that says what it is.
void tagParis(Exiv2::ExifData &e)
{
    e["Exif.Image.Make"] = std::string("ACME");
    e["Exif.Image.Model"] = std::string("X100");
    setExifValue(e, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "1/250");
    // Degrees, minutes and hundredths of seconds: 48 + 51/60 + 23.76/3600 = 48.8566, which the map
    // link test expects as 48.856600.
    setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/1 51/1 2376/100");
    e["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
    // 2 + 21/60 + 7.92/3600 = 2.3522 east, hence 2.352200 in the map query.
    setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "2/1 21/1 792/100");
    e["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
    setExifValue(e, "Exif.GPSInfo.GPSAltitude", Exiv2::unsignedRational, "35/1");
}

class InfoPanelTest : public test::MainWindowFixture
{
protected:
    // qobject_cast yields null if the pane is not an InfoPanel, so every test asserts on it only
    // after window() has been called.
    InfoPanel *panel() { return qobject_cast<InfoPanel *>(window().infoPane()); }

    // Writes a 64×48 image of one colour; a failed write is only an EXPECT, so the path is still
    // returned and the test goes on.
    QString photo(const QString &name, QColor color = Qt::gray)
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(test::writeImage(path, 64, 48, color));
        return path;
    }
};

} // namespace

TEST_F(InfoPanelTest, ShowsTheSectionsAndLooksUpThePlaceOfAGpsTaggedPhoto)
{
    const QString path = photo(QStringLiteral("IMG_0001.jpg"), Qt::black);
    editExif(path, tagParis);
    // The loader works asynchronously, so the next line waits for it before asserting on the mode.
    context().opener().open(path); // a file opens its folder in the loupe
    QTRY_VERIFY(!context().loader().isLoading());
    ASSERT_EQ(browser().mode(), ViewMode::loupe);
    window();
    ASSERT_TRUE(panel()->isVisible()) << "the inspector shows in the loupe";

    // LOCATION appears only once the GPS tags are parsed, so the test waits for it before checking
    // the whole section order.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel()->sectionTitles().contains(QStringLiteral("LOCATION"));
        },
        10000));
    EXPECT_EQ(panel()->sectionTitles(),
        (QStringList{QStringLiteral("HISTOGRAM"),
            QStringLiteral("CAMERA"),
            QStringLiteral("LOCATION"),
            QStringLiteral("FILE")}));
    // The place shows "Looking up…" until the geocoder's answer arrives, then the place.
    EXPECT_EQ(panel()->placeText(), QStringLiteral("Looking up…"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel()->placeText() == QStringLiteral("Paris, France");
        },
        10000));
    EXPECT_TRUE(panel()->mapLink()->isVisible());
    // The emblem joins Make and Model with a space.
    EXPECT_EQ(panel()->findChild<InfoEmblem *>()->shownText(), QStringLiteral("ACME X100"));
    // 64 × 48 = 3072 pixels, or 0.003 megapixels, which rounds to 0.0; only the first two " · "
    // fields are compared.
    EXPECT_EQ(panel()->findChild<InfoFooter *>()->fileLine().section(QStringLiteral(" · "), 0, 1),
        QStringLiteral("JPG · 0.0 MP"));

    // A black photo clips its shadows: the leading triangle lights, the caption says so, and either
    // toggles clipping on the photo.
    auto *histogram = panel()->findChild<HistogramView *>();
    // Every pixel is black, so the whole of the histogram falls in the clipped shadows and the
    // fraction is exactly 1.0.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return histogram->histogram().shadowsClipped == 1.0;
        },
        10000));
    // The first mark is the shadows mark and the second the highlights mark; only the clipped side
    // lights.
    const QList<ClipTriangle *> marks = histogram->findChildren<ClipTriangle *>();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_TRUE(marks[0]->isLit());
    EXPECT_FALSE(marks[1]->isLit());
    EXPECT_EQ(tipText(marks[0]), QStringLiteral("Show clipping on the photo (J)"));
    // One click flips the shared panel state, so the tip on the other mark also changes from Show
    // to Hide.
    QTest::mouseClick(marks[0], Qt::LeftButton);
    EXPECT_TRUE(browser().panels().showClipping());
    EXPECT_EQ(tipText(marks[1]), QStringLiteral("Hide clipping on the photo (J)"));
    EXPECT_EQ(marks[0]->fill(), ClippingLegend::blue());
    // The expected alpha goes through QColor as well, so both sides carry the same rounding of
    // 0.18.
    EXPECT_EQ(marks[1]->fill().alphaF(), QColor::fromRgbF(1, 1, 1, 0.18f).alphaF()) << "an unlit mark stays faint";
}

TEST_F(InfoPanelTest, TheMapLinkOpensOnTheDesktopAndSaysSoWhenNoApplicationCould)
{
    const QString path = photo(QStringLiteral("IMG_0003.jpg"));
    editExif(path, tagParis);
    context().opener().open(path);
    QTRY_VERIFY(!context().loader().isLoading());
    window();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel()->mapLink()->isVisible();
        },
        10000));
    // The fixture's desktop is a FakeDesktop; it records opened URLs instead of launching
    // anything.
    auto &desktop = static_cast<test::FakeDesktop &>(context().desktop());
    QStringList alerts;
    // Each alert appends its message and informative text, so a single alert gives exactly two
    // entries.
    answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts << message << informative;
    };

    QTest::mouseClick(panel()->mapLink(), Qt::LeftButton);
    ASSERT_EQ(desktop.openedUrls().size(), 1);
    // The query is latitude then longitude at six decimals, as derived in tagParis.
    EXPECT_TRUE(desktop.openedUrls().first().toString().endsWith(QLatin1String("api=1&query=48.856600,2.352200")))
        << qPrintable(desktop.openedUrls().first().toString());
    EXPECT_TRUE(alerts.isEmpty());

    // No web browser on the system: the user hears why nothing opened, with the link to open elsewhere.
    desktop.setOpensUrls(false);
    // The fake still records the attempted URL when it refuses, so openedUrls().last() is the link
    // the alert quotes.
    QTest::mouseClick(panel()->mapLink(), Qt::LeftButton);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0), QStringLiteral("No application could open the link"));
    EXPECT_TRUE(alerts.at(1).startsWith(desktop.openedUrls().last().toDisplayString())) << qPrintable(alerts.at(1));
}

TEST_F(InfoPanelTest, PickAndRejectTogglesSetAndTakeAwayTheFlag)
{
    const QString path = photo(QStringLiteral("IMG_0002.jpg"));
    context().opener().open(path);
    QTRY_VERIFY(!context().loader().isLoading());
    window();
    PickRejectRow *row = panel()->pickRejectRow();
    ASSERT_TRUE(row->isVisible());
    FlagToggle *pick = row->pickToggle();
    FlagToggle *reject = row->rejectToggle();
    EXPECT_EQ(tipText(pick), QStringLiteral("Pick (P)"));
    EXPECT_EQ(tipText(reject), QStringLiteral("Reject (X)"));

    // Pick sets the flag, and the toggle's tip then names U as the key that removes it.
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_EQ(browser().flag(path), Flag::pick);
    EXPECT_TRUE(pick->isOn());
    EXPECT_EQ(tipText(pick), QStringLiteral("Remove the pick flag (U)"));

    // Reject replaces the pick rather than adding to it, so the pick toggle turns off.
    QTest::mouseClick(reject, Qt::LeftButton);
    EXPECT_EQ(browser().flag(path), Flag::reject);
    EXPECT_FALSE(pick->isOn());
    EXPECT_EQ(tipText(reject), QStringLiteral("Remove the reject flag (U)"));

    // Clicking the toggle that is already on clears the flag to none.
    QTest::mouseClick(reject, Qt::LeftButton);
    EXPECT_EQ(browser().flag(path), Flag::none);

    // A flag set elsewhere shows at once.
    context().culling().setFlag(Flag::pick, path);
    EXPECT_TRUE(pick->isOn());
}

TEST_F(InfoPanelTest, MalformedMetadataNeverBreaksThePanel)
{
    const QString wild = photo(QStringLiteral("IMG_0003.jpg"));
    // Zero denominators, and the largest unsigned 32-bit values in numerators, give rationals that
    // are undefined or absurd.
    editExif(wild, [](Exiv2::ExifData &e) {
        setExifValue(e, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "0/0");
        setExifValue(e, "Exif.Photo.FNumber", Exiv2::unsignedRational, "1/0");
        setExifValue(e, "Exif.Photo.FocalLength", Exiv2::unsignedRational, "4294967295/1");
        setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "0/0 0/0 0/0");
        setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "4294967295/1 4294967295/1 4294967295/1");
    });
    const QString cut = dir.file(QStringLiteral("IMG_0004.jpg"));
    // Only the first 300 bytes of a valid JPEG are kept, so the file is cut off and its image data
    // is incomplete.
    ASSERT_TRUE(test::writeBytes(cut, test::readBytes(photo(QStringLiteral("IMG_0005.jpg"))).left(300)));
    context().opener().open(wild);
    QTRY_VERIFY(!context().loader().isLoading());
    window();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel()->sectionTitles().contains(QStringLiteral("CAMERA"));
        },
        10000));
    // The degenerate coordinates must not produce a LOCATION section, while the camera section
    // still shows.
    EXPECT_FALSE(panel()->sectionTitles().contains(QStringLiteral("LOCATION")));

    // IMG_0004 follows IMG_0003 in the folder, which the assert confirms before the panel is
    // checked.
    context().navigation().next();
    ASSERT_EQ(QFileInfo(browser().current()).fileName(), QStringLiteral("IMG_0004.jpg"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !panel()->sectionTitles().contains(QStringLiteral("CAMERA"));
        },
        10000));
    // For the cut file the CAMERA section goes away, but FILE stays.
    EXPECT_TRUE(panel()->sectionTitles().contains(QStringLiteral("FILE")));
}

TEST(HistogramView, CurveBuilder)
{
    const QSizeF area(63, 100);
    // Fewer than two bins give an empty path, since no step between bins can be formed.
    EXPECT_TRUE(HistogramView::curve({}, area, true).isEmpty());
    EXPECT_TRUE(HistogramView::curve({0.5}, area, true).isEmpty()) << "one bin draws nothing";

    // Flat zeros lie on the bottom edge; a closed curve starts and ends in the bottom corners.
    const QPainterPath flat = HistogramView::curve(QList<double>(64, 0.0), area, true);
    EXPECT_EQ(flat.elementAt(0), QPointF(0, 100));
    EXPECT_EQ(flat.boundingRect(), QRectF(0, 100, 63, 0));
    const QPainterPath open = HistogramView::curve(QList<double>(64, 0.0), area, false);
    // A closed curve adds bottom-corner points; the open one has exactly the 64 bin points.
    EXPECT_EQ(open.elementCount(), 64) << "an open curve: one point per bin";

    // A bin of 1 reaches 6 % below the top; bins spread from edge to edge (step w / 63).
    QList<double> peak(64, 0.0);
    peak[10] = 1.0;
    const QPainterPath line = HistogramView::curve(peak, area, false);
    // The x step is 63 / 63 = 1, so bin 10 sits at x = 10; its height is 100 − 1.0 × 94 = 6.
    EXPECT_EQ(line.elementAt(10), QPointF(10, 6));
    // The last bin lands on the right edge at x = 63, and a zero value lands on the bottom.
    EXPECT_EQ(line.elementAt(63), QPointF(63, 100));
}

TEST_F(InfoPanelTest, ALongNameWithoutSpacesKeepsEveryValueInsideTheNarrowestPanel)
{
    const QString path = photo(QStringLiteral("2024-06-15_summit_sunrise_final_v3.jpg"));
    editExif(path, tagParis);
    context().opener().open(path);
    QTRY_VERIFY(!context().loader().isLoading());
    MainWindow &main = window();
    // A fixed window size makes the splitter arithmetic below repeatable.
    main.resize(1100, 760);
    QSplitter *split = main.splitter();
    const QList<int> sizes = split->sizes();
    const int total = sizes.value(0) + sizes.value(1) + sizes.value(2);
    // The three splitter sizes keep their sum: the info pane gets its minimum width and the middle
    // pane takes the remainder.
    split->setSizes({sizes.value(0), total - sizes.value(0) - MainWindow::kInfoMinWidth, MainWindow::kInfoMinWidth});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return panel()->sectionTitles().contains(QStringLiteral("CAMERA"))
                && panel()->sectionTitles().contains(QStringLiteral("FILE"));
        },
        10000));
    // Pending layout events are flushed so that widths and positions are final before they are
    // measured.
    test::processPendingEvents();
    ASSERT_EQ(panel()->width(), MainWindow::kInfoMinWidth);

    // Every text of the panel, the whole name's included, lies within the panel's width.
    const QRect inside = panel()->rect();
    int texts = 0;
    const QList<QWidget *> widgets = panel()->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Only visible text widgets are checked; plain QLabel and ElidedLabel are both counted.
        if (!widget->isVisibleTo(panel()) || !(qobject_cast<QLabel *>(widget) || qobject_cast<ElidedLabel *>(widget)))
            continue;
        ++texts;
        const QRect box(widget->mapTo(panel(), QPoint(0, 0)), widget->size());
        EXPECT_GE(box.left(), inside.left()) << widget->accessibleName().toStdString();
        EXPECT_LE(box.right(), inside.right()) << widget->accessibleName().toStdString();
    }
    EXPECT_GT(texts, 10);
    auto *histogram = panel()->findChild<HistogramView *>();
    // mapping x = width gives one past the last pixel, while QRect::right() is width − 1, hence
    // the + 1.
    EXPECT_LE(histogram->mapTo(panel(), QPoint(histogram->width(), 0)).x(), inside.right() + 1)
        << "the histogram is not cut";
    ElidedLabel *name = nullptr;
    for (ElidedLabel *label : panel()->findChildren<ElidedLabel *>()) {
        if (label->accessibleName() == QStringLiteral("Name"))
            name = label;
    }
    ASSERT_TRUE(name);
    // The Name row elides its text, and its tip holds the full name without the extension.
    EXPECT_EQ(tipText(name), QStringLiteral("2024-06-15_summit_sunrise_final_v3")) << "the whole name";

    // The File row's value has no space to wrap at: it wraps anywhere, on as many lines as the whole name
    // takes in the room the panel leaves it, and selecting it all copies the name as it is.
    QLabel *file = nullptr;
    for (QLabel *label : panel()->findChildren<QLabel *>(QStringLiteral("File"))) {
        if (label->isVisibleTo(panel()))
            file = label;
    }
    ASSERT_TRUE(file);
    const QString fileName = QStringLiteral("2024-06-15_summit_sunrise_final_v3.jpg");
    const QFontMetrics metrics(file->font());
    ASSERT_GT(metrics.horizontalAdvance(fileName), file->width()) << "the name is wider than its room";
    // Integer division plus one gives the lines needed, e.g. an advance of 300 in a 120-wide label
    // needs 300 / 120 + 1 = 3 lines.
    const int lines = metrics.horizontalAdvance(fileName) / file->width() + 1;
    EXPECT_GE(file->height(), lines * metrics.lineSpacing()) << "the name's lines are all shown";
    EXPECT_EQ(file->accessibleDescription(), fileName);
    file->setSelection(0, int(file->text().size()));
    // The label's text carries break marks; withoutBreaks strips them, so the selection compares
    // equal to the plain name.
    EXPECT_EQ(WrapAnywhereLabel::withoutBreaks(file->selectedText()), fileName);
    // Ctrl+C goes straight to the label, so the clipboard must receive the name without the break
    // marks.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(file, &copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fileName) << "copied without the marks that break it";
}
