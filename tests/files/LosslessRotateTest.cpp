/*
 * Checks that a lossless rotation turns a photo by rewriting its orientation and nothing else. For
 * JPEG, the compressed data must stay byte for byte as it was, and so must the file mode and file
 * tags. PNG and TIFF turn in place. A raw photo turns only in its XMP sidecar, and its own bytes
 * and modification time stay as they were. Formats the code cannot rewrite, and damaged files, are
 * refused and left untouched. Every turn must leave no `.quorl-rotate-*` temporary behind, and it
 * must also clear one that an earlier, interrupted turn left in the same folder.
 */
#include "files/LosslessRotate.h"

#include "TestSupport.h"
#include "metadata/RatingStore.h"
#include "platform/FileTags.h"
#include "platform/OrientationTag.h"
#include "viewer/ViewerFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;
using quorl::test::readBytes;
using quorl::test::TempDir;
using quorl::test::writeBytes;

namespace
{

std::optional<int> orientationOf(const QString &path)
{
    // Reads the tag from the file's bytes, so an empty optional means the file carries no
    // orientation.
    return OrientationTag::read(readBytes(path));
}

// The JPEG's compressed image data without any metadata, as jpegtran copies it: equal before and after a
// rotation when no pixel was re-encoded.
QByteArray scanData(const QString &path)
{
    // Without jpegtran on the PATH the result is an empty array.
    const QString jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
    if (jpegtran.isEmpty())
        return {};
    QProcess p;
    // `-copy none` drops every marker except the image itself, so the output holds no metadata
    // that a rotation may change.
    p.start(jpegtran, {QStringLiteral("-copy"), QStringLiteral("none"), path});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

QStringList leftovers(const QString &folder)
{
    // Hidden and system entries are included, because the temporaries start with a dot.
    return QDir(folder).entryList({QStringLiteral(".quorl-rotate-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

unsigned modeOf(const QString &path)
{
    struct stat st {
    };

    // Masks to the permission bits, including setuid, setgid and sticky. A failed `stat` gives 0,
    // which no row expects.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(LosslessRotate, TurnsTheOrientationTagAndKeepsPixelsModeAndTags)
{
    TempDir dir;

    // Each row gives the orientation written before the turn, the direction and the value expected
    // after it.
    const struct {
        const char *rule, *name;
        std::optional<int> before; // none: the file has no orientation
        bool clockwise;
        int after;
    } rows[] = {
        {"upright turned right", "a.jpg", 1, true, 6},
        {"back to the left", "b.jpg", 6, false, 1},
        {"mirrored turned right", "c.jpg", 2, true, 7},
        {"no orientation counts as 1", "d.jpg", std::nullopt, true, 6},
        {"0 turns into 1 to the right", "e.jpg", 0, true, 1},
        {"0 turns into 1 to the left", "f.jpg", 0, false, 1},
        {"upper-case extension", "IMG.JPEG", 8, true, 1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QString::fromUtf8(row.name));
        // Starts each photo with no orientation tag at all, so the "none" row needs no further
        // step.
        ASSERT_TRUE(test::writeMarkedJpeg(photo, 48, 32, std::nullopt));
        if (row.before) {
            // A row with a value rewrites the tag into the fresh JPEG before the turn.
            ASSERT_TRUE(writeBytes(photo, *OrientationTag::written(readBytes(photo), *row.before)));
        }
        // A mode other than the usual default, so the check after the turn shows that the
        // rewritten file kept it.
        ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0640), 0);
        // Tags set on the file before the turn must read back unchanged afterwards.
        ASSERT_TRUE(FileTags::write(photo, {QStringLiteral("Pick"), QStringLiteral("Blue")}));
        // Taken before the turn, to compare with the data after it: the JPEG pixels must not be
        // re-encoded.
        const QByteArray pixels = scanData(photo);

        ASSERT_TRUE(LosslessRotate::rotate(photo, row.clockwise));
        EXPECT_EQ(orientationOf(photo), row.after);
        EXPECT_EQ(scanData(photo), pixels);
        EXPECT_EQ(modeOf(photo), 0640u);
        EXPECT_EQ(FileTags::read(photo), (QStringList{QStringLiteral("Pick"), QStringLiteral("Blue")}));
        // Checked after every row, so a leftover from any single turn fails that row.
        EXPECT_EQ(leftovers(dir.path()), QStringList());
    }
}

// A turn killed mid-write leaves its temporary beside the photo: the next turn of any photo in that folder
// takes it away, and leaves another program's hidden files alone.
TEST(LosslessRotate, ATurnRemovesWhatATurnCutShortLeftInItsFolder)
{
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("b.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(photo, 48, 32, std::nullopt));
    // Stands for the temporary of a turn that was cut short, sized like real data.
    const QString cutShort = dir.file(QStringLiteral(".a.jpg.quorl-rotate"));
    // A hidden file of another program, named differently from a rotate temporary.
    const QString theirs = dir.file(QStringLiteral(".notes-0f8fad5b-d9cb-469f-a165-70867728950e.tmp"));
    ASSERT_TRUE(writeBytes(cutShort, QByteArray(40000, 'x')));
    ASSERT_TRUE(writeBytes(theirs, "another program's"));
    // Both its access and modification times are an hour old, so its age alone cannot be the
    // reason it stays.
    const struct timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(theirs).constData(), old, 0), 0);

    ASSERT_TRUE(LosslessRotate::rotate(photo, true));
    EXPECT_EQ(orientationOf(photo), 6);
    // Sorted by name, only the other program's file and the photo remain: the cut-short temporary
    // is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{QFileInfo(theirs).fileName(), QStringLiteral("b.jpg")}));
}

TEST(LosslessRotate, PngAndTiffTurnTooAndExiftoolAgrees)
{
    TempDir dir;
    test::Exiftool tool;
    const QString png = dir.file(QStringLiteral("p.png"));
    ASSERT_TRUE(test::markedPicture(40, 30).save(png));
    // Extensions are compared in lower case: IMG.TIF turns (through a temporary ending ".TIF").
    const QString tiff = dir.file(QStringLiteral("IMG.TIF"));
    // Makes the TIFF from the PNG with vips, which must exit with 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("vips"), {QStringLiteral("copy"), png, tiff}), 0);
    for (const QString &photo : {png, tiff}) {
        SCOPED_TRACE(photo.toStdString());
        ASSERT_TRUE(LosslessRotate::rotate(photo, true));
        EXPECT_EQ(orientationOf(photo), 6);
        ASSERT_TRUE(LosslessRotate::rotate(photo, true));
        // A second right turn from 6 gives 3, upside down.
        EXPECT_EQ(orientationOf(photo), 3);
        if (test::Exiftool::isInstalled()) {
            // `-s3 -n` makes exiftool print only the numeric value, a reading independent of
            // `OrientationTag`.
            EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Orientation"), photo}),
                QStringLiteral("3"));
        }
        EXPECT_EQ(leftovers(dir.path()), QStringList());
    }
}

TEST(LosslessRotate, RawPhotosTurnInTheirSidecarAndKeepTheirBytes)
{
    TempDir dir;
    const QString dng = dir.file(QStringLiteral("R.dng"));
    // Skips when no DNG can be made, rather than failing.
    if (!test::writeMarkedDng(dng, 64, 48, 6))
        GTEST_SKIP() << "no DNG fixture maker";
    // A fixed modification time, so the check at the end shows the raw file was never written.
    ASSERT_TRUE(test::setModified(dng, 1700000000));
    const QByteArray bytes = readBytes(dng);

    ASSERT_TRUE(LosslessRotate::rotate(dng, true));
    const QString sidecar = dir.file(QStringLiteral("R.xmp"));
    // The sidecar did not exist, so the turn starts from the DNG's own 6, and `turned(6, true)` is
    // 3.
    EXPECT_EQ(RatingStore::readOrientation(sidecar), 3); // the file's own 6, turned right
    ASSERT_TRUE(LosslessRotate::rotate(dng, true));
    // Now the sidecar's 3 is the starting point: `turned(3, true)` is 8.
    EXPECT_EQ(RatingStore::readOrientation(sidecar), 8); // from the sidecar now
    EXPECT_EQ(readBytes(dng), bytes);
    EXPECT_EQ(QFileInfo(dng).lastModified().toSecsSinceEpoch(), 1700000000);
}

TEST(LosslessRotate, OtherFormatsAndDamagedFilesAreLeftAsTheyWere)
{
    TempDir dir;

    const struct {
        const char *rule, *name;
        QByteArray bytes;
    } rows[] = {
        {"WebP is not rewritten in place", "w.webp", "RIFF\x10\0\0\0WEBPVP8 "},
        {"HEIC cannot be rewritten without re-encoding here",
            "h.heic",
            "\0\0\0\x18"
            "ftypheic"},
        {"a JPEG that is not one", "broken.jpg", "not a picture at all"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QString::fromUtf8(row.name));
        ASSERT_TRUE(writeBytes(photo, row.bytes));
        EXPECT_FALSE(LosslessRotate::rotate(photo, true));
        EXPECT_EQ(readBytes(photo), row.bytes);
        // A refused turn must not fall back to writing a sidecar.
        EXPECT_FALSE(QFile::exists(RatingStore::sidecarPath(photo)));
    }
    EXPECT_EQ(leftovers(dir.path()), QStringList());
    EXPECT_FALSE(LosslessRotate::supported().contains(QStringLiteral("webp")));
    EXPECT_TRUE(LosslessRotate::supported().contains(QStringLiteral("tif")));
}

TEST(LosslessRotate, OrientationMapsOfBothDirections)
{
    // Indexed by orientation, with slot 0 unused. For example, `right[6]` is 3 and `left[3]` is 6,
    // so a left turn undoes a right turn.
    const int right[] = {0, 6, 7, 8, 5, 2, 3, 4, 1};
    const int left[] = {0, 8, 5, 6, 7, 4, 1, 2, 3};
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(LosslessRotate::turned(o, true), right[o]) << o;
        EXPECT_EQ(LosslessRotate::turned(o, false), left[o]) << o;
        // A right turn followed by a left turn returns every value from 1 to 8 to itself.
        EXPECT_EQ(LosslessRotate::turned(LosslessRotate::turned(o, true), false), o) << o;
    }
    // Any value outside 1 to 8 counts as upright, so one turn yields 1.
    for (int o : {0, 9, -1})
        EXPECT_EQ(LosslessRotate::turned(o, true), 1) << o;
}
