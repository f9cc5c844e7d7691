/*
 * Checks how ImportScan walks a memory card or a chosen folder and what it returns. With the
 * second argument true, collect looks only in the camera folders (DCIM and PRIVATE/M4ROOT/CLIP);
 * with it false, it searches the whole folder. In both cases it passes over hidden entries, files
 * that are not photos or videos, and links. Photos come first, ordered by capture date and then by
 * path, and videos follow. captureDate reads only the first text date tag present. Entries whose
 * names are not valid text are left out of the result and reported through an optional
 * NotImportable list.
 */
#include "ImportFixtures.h"
#include "TestSupport.h"
#include "import/MediaFile.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using test::TempDir;

namespace
{

// Strips the root and the separator after it, so each url must begin with root plus '/'. For root
// "/tmp/c" (6 characters), "/tmp/c/DCIM/A.JPG" becomes "DCIM/A.JPG".
QStringList relativeUrls(const QList<MediaFile> &files, const QString &root)
{
    QStringList list;
    for (const MediaFile &file : files)
        list.append(file.url.mid(root.size() + 1));
    return list;
}

// Builds the date in local time, as a QDateTime made from a date and a time is by default, so it
// compares equal to capture dates that carry no zone.
QDateTime local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(ImportScan, ACardIsSearchedOnlyInItsCameraFoldersAndInDateOrder)
{
    TempDir card;
    const QString dcim100 = test::makeFolder(card.path(), QStringLiteral("DCIM/100CANON"));
    const QString dcim101 = test::makeFolder(card.path(), QStringLiteral("DCIM/101CANON"));
    const QString clip = test::makeFolder(card.path(), QStringLiteral("PRIVATE/M4ROOT/CLIP"));
    const QString misc = test::makeFolder(card.path(), QStringLiteral("MISC"));
    // A second temporary folder gives the links below a target that lies off the card.
    TempDir outside;

    // Equal capture dates fall back to the path: 100CANON/IMG_2 comes before 101CANON/IMG_1.
    ASSERT_TRUE(test::writeJpegWithDates(dcim101 + "/IMG_1.JPG", "2024:03:07 09:05:03"));
    ASSERT_TRUE(test::writeJpegWithDates(dcim100 + "/IMG_2.jpg", "2024:03:07 09:05:03"));
    // This is the earliest capture date, so it must lead the list even though its name sorts after
    // IMG_2.
    ASSERT_TRUE(test::writeJpegWithDates(dcim100 + "/IMG_3.JPG", "2024:03:06 12:00:00"));
    ASSERT_TRUE(test::writeBytes(clip + "/C0001.MP4", "video"));
    // The extension is in mixed case, and a video needs no metadata: plain bytes are enough to be
    // listed.
    ASSERT_TRUE(test::writeBytes(dcim100 + "/MVI_4.Mts", "video"));
    // Not photos or videos, hidden, outside the camera folders, or a link out of the card.
    ASSERT_TRUE(test::writeBytes(dcim100 + "/IMG_3.THM", "thumb"));
    ASSERT_TRUE(test::writeBytes(clip + "/C0001M01.XML", "<xml/>"));
    // The "._" prefix makes this a hidden entry, even though it has a photo extension.
    ASSERT_TRUE(test::writeBytes(dcim100 + "/._IMG_3.JPG", "resource fork"));
    // A hidden folder inside DCIM is skipped together with everything in it.
    ASSERT_TRUE(test::writeBytes(test::makeFolder(card.path(), "DCIM/.trash") + "/IMG_9.JPG", "x"));
    ASSERT_TRUE(test::writeImage(card.file("ROOT.JPG")));
    ASSERT_TRUE(test::writeImage(misc + "/IMG_8.JPG"));
    ASSERT_TRUE(test::writeImage(outside.file("SECRET.JPG")));
    // A file link and a folder link both point out of the card; neither may add LINK.JPG or
    // SECRET.JPG.
    ASSERT_TRUE(QFile::link(outside.file("SECRET.JPG"), dcim100 + "/LINK.JPG"));
    ASSERT_TRUE(QFile::link(outside.path(), card.file("DCIM/102LINK")));

    const QList<MediaFile> files = ImportScan::collect(card.path(), true);
    const QStringList urls = relativeUrls(files, card.path());
    // Five means three photos and two videos; on failure, the join prints what was actually found.
    ASSERT_EQ(urls.size(), 5) << urls.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(
        urls.mid(0, 3), (QStringList{"DCIM/100CANON/IMG_3.JPG", "DCIM/100CANON/IMG_2.jpg", "DCIM/101CANON/IMG_1.JPG"}));
    EXPECT_EQ(QSet<QString>(urls.begin() + 3, urls.end()),
        (QSet<QString>{"DCIM/100CANON/MVI_4.Mts", "PRIVATE/M4ROOT/CLIP/C0001.MP4"}));
    EXPECT_EQ(files.at(0).date, local(2024, 3, 6, 12, 0, 0));
    EXPECT_EQ(files.at(0).kind, MediaKind::photo);
    EXPECT_EQ(files.at(3).kind, MediaKind::video);
    // Five is the byte count of "video".
    EXPECT_EQ(files.at(3).size, 5);
    EXPECT_LE(files.at(3).date, files.at(4).date);

    // A chosen folder is searched as a whole, still without hidden entries.
    EXPECT_EQ(ImportScan::collect(card.file("MISC"), false).size(), 1);
    EXPECT_TRUE(ImportScan::collect(card.file("gone"), true).isEmpty()) << "a card pulled out yields nothing";
}

TEST(ImportScan, CaptureDateTakesTheFirstTextTagOnly)
{
    TempDir dir;

    // Each row gives the original and digitized tags; a null pointer leaves that tag out of the
    // file.
    const struct {
        const char *rule;
        const char *original, *digitized;
        std::optional<QDateTime> expected;
    } rows[] = {
        {"the original date", "2024:03:07 09:05:03", "2023:01:01 00:00:00", local(2024, 3, 7, 9, 5, 3)},
        {"the digitized date when no original", nullptr, "2023:01:02 03:04:05", local(2023, 1, 2, 3, 4, 5)},
        {"an unparsable original stops the search", "2024:13:99 10:00:00", "2023:01:02 03:04:05", std::nullopt},
        {"no dates at all", nullptr, nullptr, std::nullopt},
    };

    // Numbers the files IMG_1 to IMG_4, so the third row's file, with the unparsable original
    // date, is IMG_3.JPG.
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("IMG_%1.JPG").arg(++n));
        ASSERT_TRUE(test::writeJpegWithDates(path, row.original, row.digitized));
        EXPECT_EQ(ImportScan::captureDate(path), row.expected);
    }

    // Without a capture date the photo is dated by the file: its creation date, else its modification time.
    const QString broken = dir.file(QStringLiteral("IMG_3.JPG"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sets the modification time far from both tag dates, so a date taken from the tags would
    // stand out.
    ASSERT_TRUE(file.setFileTime(local(2001, 1, 1, 0, 0, 0), QFileDevice::FileModificationTime));
    file.close();
    QList<MediaFile> files = ImportScan::collect(dir.path(), false);
    const auto it = std::find_if(files.begin(), files.end(), [&](const MediaFile &f) {
        return f.url == broken;
    });
    ASSERT_NE(it, files.end());
    const QFileInfo info(broken);
    EXPECT_EQ(it->date, info.birthTime().isValid() ? info.birthTime() : info.lastModified());
    // The valid digitized tag must not be used once the original tag failed to parse.
    EXPECT_NE(it->date, local(2023, 1, 2, 3, 4, 5));
}

TEST(ImportScan, NamesThatAreNotTextAreListedAsNotImportable)
{
    TempDir dir;
    const QString card = test::makeFolder(dir.path(), QStringLiteral("EOS_DIGITAL"));
    const QString dcim = test::makeFolder(card, QStringLiteral("DCIM/100CANON"));
    for (const char *name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
        ASSERT_TRUE(test::writeJpegWithDates(dcim + '/' + name, "2026:12:07 10:00:00"));
    const QString bad = test::writeUndecodedFile(dcim, "BAD\xff\xfe.JPG", "photo");
    // A Latin-1 folder name: the photo in it cannot be reached by a name Quorl can write.
    const QString latin = test::makeUndecodedFolder(card + QStringLiteral("/DCIM"), "\xe9t\xe9");
    ASSERT_FALSE(test::writeUndecodedFile(card + QStringLiteral("/DCIM"), "\xe9t\xe9/IMG_9.JPG", "photo").isEmpty());
    // Not photos, hidden, or a link: passed over as their well-named kin are.
    ASSERT_FALSE(test::writeUndecodedFile(dcim, "IMG_\xff.THM", "thumb").isEmpty());
    ASSERT_FALSE(test::writeUndecodedFile(dcim, ".\xff.JPG", "hidden").isEmpty());
    // The raw name is made with symlink directly, because a QString cannot hold the invalid bytes;
    // the relative target points at IMG_0001.JPG.
    ASSERT_EQ(::symlink("IMG_0001.JPG", (QFile::encodeName(dcim) + "/LINK\xff.JPG").constData()), 0);
    ASSERT_FALSE(bad.isEmpty());
    ASSERT_FALSE(latin.isEmpty());
    ASSERT_TRUE(bad.endsWith(QStringLiteral("BAD\uFFFD\uFFFD.JPG"))) << bad.toStdString();

    QList<NotImportable> notImportable;
    // The two empty arguments are left at their empty values; only the out-list is supplied.
    const QList<MediaFile> files = ImportScan::collect(card, true, {}, {}, &notImportable);
    EXPECT_EQ(relativeUrls(files, card),
        (QStringList{"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/IMG_0003.JPG"}));
    // The file inside the badly named folder is listed first, with the folder's decoded name in
    // the reason; the badly named file follows.
    EXPECT_EQ(notImportable,
        (QList<NotImportable>{{latin + QStringLiteral("/IMG_9.JPG"),
                                  false,
                                  QStringLiteral("the name of the folder \uFFFDt\uFFFD isn’t valid text")},
            {bad, false, QStringLiteral("the name isn’t valid text")}}));
    // text() joins the entry's decoded file name and its reason with ": ".
    EXPECT_EQ(notImportable.value(1).text(), QStringLiteral("BAD\uFFFD\uFFFD.JPG: the name isn’t valid text"));

    // A chosen folder whose own name is no text cannot be listed at all: it is named as a whole.
    notImportable.clear();
    // When collect is started on the bad folder itself, the whole folder is one entry, marked as a
    // folder.
    EXPECT_TRUE(ImportScan::collect(latin, false, {}, {}, &notImportable).isEmpty());
    ASSERT_EQ(notImportable.size(), 1);
    EXPECT_EQ(notImportable.at(0).url, latin);
    EXPECT_TRUE(notImportable.at(0).folder);
}
