/*
 * Tests photo export on four paths. The first goes through the context's transfers, with toasts, a
 * cleaned suffix, upright scaling and no overwriting. The second calls Export::one directly for
 * quality, metadata and formats. The third exports a folder scope where one file fails. The fourth
 * drives jobFor, run and report by hand for a name that is no text. The last case holds the
 * interactive lane to show that a gone export folder is checked off the UI thread before the
 * folder panel asks. Before each case the fixture makes an "Out" folder and sets it as the export
 * folder, and exported() lists its files by name.
 */
#include "send/Export.h"

#include "BrowserFixture.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "chrome/Activity.h"
#include "chrome/JobLane.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "send/SendStore.h"
#include "send/SendTypes.h"
#include "send/Transfers.h"

#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

using namespace quorl;

namespace
{

// The first luminance quantiser of a JPEG's first DQT segment; 0 when there is none.
int firstLuminanceQuantizer(const QByteArray &jpeg)
{
    // The walk starts at 2 to pass the start-of-image marker. The bound i + 5 < size keeps every
    // read below in range, so a truncated file ends the walk with 0.
    for (qsizetype i = 2; i + 5 < jpeg.size();) {
        // Where a marker should stand but no 0xFF byte does, as in entropy-coded data, the walk
        // gives up and returns 0.
        if (quint8(jpeg.at(i)) != 0xFF)
            return 0;
        const quint8 marker = quint8(jpeg.at(i + 1));
        // The big-endian segment length counts its own two bytes but not the marker. For FF E0 00
        // 10 at i = 2, the next marker is at 2 + 2 + 16 = 20.
        const int length = (quint8(jpeg.at(i + 2)) << 8) | quint8(jpeg.at(i + 3));
        // In a DQT segment, i + 4 holds the precision and table number, so i + 5 is the first
        // entry of that table.
        if (marker == 0xDB)
            return quint8(jpeg.at(i + 5));
        i += 2 + length;
    }
    return 0;
}

} // namespace

class Export : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        // Every case starts with an empty Out folder, so exported() sees only what the case wrote.
        out = addFolder(QStringLiteral("Out"));
        store().setExportFolder(out);
    }

    // Hidden files are listed too, so a temporary file left by an export would show up in the
    // comparisons.
    QStringList exported() const { return QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The send settings exports read: the context's own.
    SendStore &store() { return context().sendStore(); }

    QString out;
};

TEST_F(Export, AnUprightScaledPngUnderTheCleanedEndingAndNeverOverAnything)
{
    // Exiftool both writes the tags the cases need and reads them back from the files they
    // produce.
    test::Exiftool tool;
    // 6000 × 4000 stored, orientation 6: the photo is 4000 × 6000 upright, its stored top-left corner at the
    // upright top-right.
    QImage stored(6000, 4000, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    // The red square marks the stored top-left corner, so the output's pixels show which way it
    // was turned.
    QPainter(&stored).fillRect(0, 0, 600, 600, Qt::red);
    const QString photo = dir.file(QStringLiteral("Trip/IMG_9.JPG"));
    QDir().mkpath(dir.file(QStringLiteral("Trip")));
    ASSERT_TRUE(stored.save(photo, "JPEG", 90));
    // Orientation 6 is written after saving, so the pixels stay as stored and only the tag asks
    // for the turn. The read-back asserts that the tag took.
    tool.run({QStringLiteral("-overwrite_original"), QStringLiteral("-n"), QStringLiteral("-Orientation=6"), photo});
    ASSERT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Orientation"), photo}),
        QStringLiteral("6"));
    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    store().setExportFormat(ExportFormat::png);
    store().setExportLongEdge(1600);
    // The slash and colon are not allowed to stay in a file name; the export writes them as
    // dashes, giving IMG_9a-b-c.png.
    store().setExportSuffix(QStringLiteral("a/b:c"));

    QStringList toasts;
    // Because heard is the connection's context object, the lambda is disconnected when heard is
    // destroyed at the end of the case.
    const QObject heard;
    QObject::connect(&browser().toasts(), &Toasts::flagToastChanged, &heard, [&] {
        toasts.append(browser().toasts().flagToast());
    });
    context().transfers().export_({photo});
    // The export is already underway before any background work runs, since the folder is looked
    // up on a worker.
    EXPECT_TRUE(browser().isTransferring());
    drainBackgroundWork();
    EXPECT_EQ(toasts.value(0), QStringLiteral("Exporting 1 as PNG…")) << "once the folder was found";
    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Exported 1 to Out"));
    ASSERT_EQ(exported(), QStringList{QStringLiteral("IMG_9a-b-c.png")}) << "no temporary is left";
    EXPECT_EQ(store().exportSuffix(), QStringLiteral("a/b:c")) << "the setting stays as typed";
    const QImage image(out + QStringLiteral("/IMG_9a-b-c.png"));
    EXPECT_EQ(image.height(), 1600);
    // The upright 4000 × 6000 scales to a long edge of 1600, so the width is 4000 × 1600 / 6000 =
    // 1066.67. Either rounding is accepted.
    EXPECT_TRUE(image.width() == 1066 || image.width() == 1067) << image.width();
    // The red corner scales from 600 to 600 × 1600 / 6000 = 160 pixels, so points 20 pixels in
    // from the top corners fall well inside it or outside it.
    const QColor topRight(image.pixel(image.width() - 20, 20));
    const QColor topLeft(image.pixel(20, 20));
    EXPECT_TRUE(topRight.red() > 200 && topRight.blue() < 60) << "upright: the red corner is at the top right";
    EXPECT_TRUE(topLeft.blue() > 200 && topLeft.red() < 60);

    // The same export a second time must not replace the first file; it adds " 2" before the
    // extension.
    context().transfers().export_({photo});
    drainBackgroundWork();
    EXPECT_EQ(exported(), (QStringList{QStringLiteral("IMG_9a-b-c 2.png"), QStringLiteral("IMG_9a-b-c.png")}));
}

TEST_F(Export, JpegQualityAndMetadataAsTheSettingsSay)
{
    test::Exiftool tool;
    const QString photo = dir.file(QStringLiteral("IMG_1.JPG"));
    ASSERT_TRUE(test::writeImage(photo, 1200, 800));
    tool.run({QStringLiteral("-overwrite_original"),
        QStringLiteral("-n"),
        QStringLiteral("-Orientation=1"),
        QStringLiteral("-Model=Quorl Test Camera"),
        QStringLiteral("-XMP:Rating=4"),
        QStringLiteral("-GPSLatitude=48.5"),
        QStringLiteral("-GPSLatitudeRef=N"),
        photo});
    store().setExportLongEdge(1600); // never enlarges
    store().setExportQuality(0.85);
    store().setExportSuffix(QString());

    store().setExportKeepMetadata(false);
    // Export::one takes format, quality, long edge, metadata flag and suffix as arguments; the
    // empty suffix keeps the bare name IMG_1.jpg.
    EXPECT_TRUE(quorl::Export::one(photo, out, ExportFormat::jpg, 0.85, 1600, false, QString()));
    const QString bare = out + QStringLiteral("/IMG_1.jpg");
    EXPECT_EQ(
        tool.run({QStringLiteral("-s3"), QStringLiteral("-EXIF:all"), QStringLiteral("-XMP:all"), bare}), QString())
        << "no EXIF, no orientation tag, no XMP";
    EXPECT_EQ(QImageReader(bare).size(), QSize(1200, 800));
    // The IJG tables at quality 85 scale the luminance table's first entry, 16, to 5.
    EXPECT_EQ(firstLuminanceQuantizer(test::readBytes(bare)), 5);

    // A long edge of 0 means no scaling. Since IMG_1.jpg now exists, this copy becomes "IMG_1
    // 2.jpg".
    EXPECT_TRUE(quorl::Export::one(photo, out, ExportFormat::jpg, 0.85, 0, true, QString()));
    const QString kept = out + QStringLiteral("/IMG_1 2.jpg");
    EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-Model"), kept}), QStringLiteral("Quorl Test Camera"));
    EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Orientation"), kept}),
        QStringLiteral("1"));
    // With metadata kept, EXIF values such as the model, orientation and GPS survive, but the XMP
    // rating is not carried over.
    EXPECT_FALSE(tool.run({QStringLiteral("-s3"), QStringLiteral("-GPSLatitude"), kept}).isEmpty());
    EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP:all"), kept}), QString()) << "XMP is left out";

    for (const ExportFormat format : {ExportFormat::png, ExportFormat::tiff, ExportFormat::heic}) {
        SCOPED_TRACE(toString(format).toStdString());
        // At a long edge of 600, the 1200 × 800 landscape photo is 600 wide. The "-s" suffix lets
        // each format get its own file next to the JPEG ones.
        EXPECT_TRUE(quorl::Export::one(photo, out, format, 0.85, 600, true, QStringLiteral("-s")));
        const QString file = out + QStringLiteral("/IMG_1-s.") + toString(format);
        EXPECT_EQ(
            tool.run({QStringLiteral("-s3"), QStringLiteral("-Model"), file}), QStringLiteral("Quorl Test Camera"));
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-ImageWidth"), file}), QStringLiteral("600"));
    }
    // A source that does not exist makes one() return false rather than write anything.
    EXPECT_FALSE(
        quorl::Export::one(dir.file(QStringLiteral("missing.JPG")), out, ExportFormat::jpg, 0.85, 0, true, {}));
}

TEST_F(Export, ScopesAndFailures)
{
    // A.JPG holds text instead of an image, so its export fails while B's succeeds.
    add(QStringLiteral("A.JPG"), "not an image");
    ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("B.JPG")), 40, 30));
    context().loader().load(dir.path());
    drainBackgroundWork();
    EXPECT_EQ(context().transfers().title(SendScope::all), QStringLiteral("All · 2"));
    EXPECT_EQ(context().transfers().title(SendScope::current), QStringLiteral("This photo"));
    EXPECT_EQ(context().transfers().title(SendScope::picks), QStringLiteral("Picks · 0"));
    // With only one photo selected here, the selected scope gives the same URLs as the current
    // one.
    EXPECT_EQ(context().transfers().urls(SendScope::selected), context().transfers().urls(SendScope::current));

    // The count is taken first, so the check below proves that one partial failure beeps exactly
    // once.
    const int beeps = context().sound().beepCount();
    context().transfers().export_(context().transfers().urls(SendScope::all));
    drainBackgroundWork();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Exported 1, 1 failed"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    // No suffix was set in this case, so B's file carries the store's "-export" ending.
    EXPECT_EQ(exported(), QStringList{QStringLiteral("B-export.jpg")});
}

// A photo whose name is no text cannot be read under its name: it fails, stays where it is, and the report says
// why, as the copy's and the move's do.
TEST_F(Export, APhotoWhoseNameIsNoTextFailsAndTheReportSaysWhy)
{
    ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("B.JPG")), 40, 30));
    // The helper returns an empty path when it cannot make such a name here, and the ASSERT stops
    // the case then.
    const QString bad = test::writeUndecodedFile(dir.path(), "caf\xe9.JPG", "not read");
    ASSERT_FALSE(bad.isEmpty());
    // The job is built and run by hand with its own source and target lanes, so the outcome's
    // counts can be read directly.
    const quorl::Export::Job job = quorl::Export::jobFor(store(), {dir.file(QStringLiteral("B.JPG")), bad}, out);
    JobLane source(QStringLiteral("source"), QString(), QStringLiteral("folder"));
    JobLane target(QStringLiteral("target"), QString(), QStringLiteral("folder"));
    const quorl::Export::Outcome outcome =
        quorl::Export::run(context().lanes(), job, source, target, std::make_shared<JobWatch>());
    EXPECT_EQ(outcome.exported, 1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(exported(), QStringList{QStringLiteral("B-export.jpg")});
    // The report gives the failure's reason after the counts.
    EXPECT_EQ(quorl::Export::report(outcome, out), QStringLiteral("Exported 1, 1 failed: the name isn’t valid text"));
}

// The export folder of the settings may lie on a disk that sleeps or be gone: the job's worker looks at it, never
// the UI thread, and when it is not there the panel asks with the texts it asks with when none is set, and the
// setting stays. No job shows before the panel's folder is known.
TEST_F(Export, AGoneExportFolderIsLookedAtOffTheUiThreadAndThePanelAsks)
{
    ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("A.JPG")), 40, 30));
    context().loader().load(dir.path());
    drainBackgroundWork();
    const QString gone = dir.file(QStringLiteral("Gone"));
    store().setExportFolder(gone);
    store().setExportFormat(ExportFormat::png);
    const QString chosen = addFolder(QStringLiteral("Chosen"));
    QList<FolderRequest> asked;
    // The shell's folder panel is replaced by a lambda that records each request and answers the
    // Chosen folder.
    shell().folder = [&](const FolderRequest &request) {
        asked.append(request);
        return chosen;
    };
    int jobs = 0;
    const QObject heard;
    QObject::connect(&context().activity(), &Activity::jobsChanged, &heard, [&] {
        ++jobs;
    });
    {
        WorkQueue &looks = Lanes().queue(Lane::interactive);
        // All workers of the interactive lane are held, so the look at the gone folder cannot
        // finish within this block. The panel cannot ask and no job begins, yet the browser
        // already counts as transferring.
        test::QueueGate held(looks, looks.width());
        context().transfers().export_({dir.file(QStringLiteral("A.JPG"))});
        QCoreApplication::processEvents();
        EXPECT_TRUE(asked.isEmpty()) << "the UI thread never looked";
        EXPECT_EQ(jobs, 0);
        EXPECT_TRUE(browser().isTransferring()) << "nothing else starts meanwhile";
    }
    // Once the gate's scope has ended, the held look runs. It finds Gone missing and the panel
    // asks once.
    drainBackgroundWork();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Export"));
    EXPECT_EQ(asked.first().prompt, QStringLiteral("Export Here"));
    EXPECT_EQ(
        asked.first().message, QStringLiteral("The export folder Gone isn’t available. Export 1 photo as PNG to…"))
        << "the panel says why it asks";
    EXPECT_EQ(asked.first().startFolder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_EQ(QDir(chosen).entryList(QDir::Files), QStringList{QStringLiteral("A-export.png")});
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Exported 1 to Chosen"));
    EXPECT_EQ(store().exportFolder(), std::optional<QString>(gone)) << "the setting stays";
    EXPECT_FALSE(FileOps::entryExists(gone));
    // jobsChanged fires when the one export job begins and again when it ends, so no job was
    // started for the gone folder.
    EXPECT_EQ(jobs, 2) << "one job, for the chosen folder: begun and ended";
    EXPECT_FALSE(browser().isTransferring());
}
