#include "library/MetadataReader.h"

#include "TestSupport.h"
#include "platform/ImageMetadata.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent>

#include <exiv2/exiv2.hpp>
#include <vips/vips.h>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

// Rewrites the EXIF block of an image file with exiv2, the way a camera or another tool would leave it.
void editExif(const QString &path, const std::function<void(Exiv2::ExifData &)> &edit)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
}

void setText(Exiv2::ExifData &exif, const char *key, const char *text)
{
    exif[key] = std::string(text);
}

void setAscii(Exiv2::ExifData &exif, const char *key, const char *text)
{
    exif[key] = Exiv2::AsciiValue(text); // stored as text even where the tag's type is a number
}

void setShort(Exiv2::ExifData &exif, const char *key, uint16_t value)
{
    exif[key] = value;
}

bool exiftool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("exiftool")),
        QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} + arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// A plain image in a format Qt cannot write, through libvips.
bool writeWithVips(const QString &path, int width, int height, const char *compression = nullptr)
{
    VipsImage *image = nullptr;
    if (vips_black(&image, width, height, "bands", 3, nullptr) != 0)
        return false;
    const QByteArray name = QFile::encodeName(path);
    int result = -1;
    if (path.endsWith(QLatin1String(".jxl")))
        result = vips_jxlsave(image, name.constData(), nullptr);
    else if (compression)
        result = vips_heifsave(image,
            name.constData(),
            "compression",
            compression[0] == 'a' ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC,
            nullptr);
    g_object_unref(image);
    vips_error_clear();
    return result == 0;
}

const QString kCameraRaw = QStringLiteral("/usr/share/doc/rawtran/IMG_5952.CR2"); // Debian's rawtran-doc

} // namespace

TEST(MetadataReader, ExifDatesParseInTheCurrentTimeZone)
{
    const QDateTime expected(QDate(2024, 2, 29), QTime(13, 5, 0));

    const struct {
        const char *rule;
        QString text;
        bool parses;
    } rows[] = {
        {"the EXIF form", QStringLiteral("2024:02:29 13:05:00"), true},
        {"without the seconds there is no date", QStringLiteral("2024:02:29 13:05"), false},
        {"dashes are another form", QStringLiteral("2024-02-29 13:05:00"), false},
        {"no such day", QStringLiteral("2023:02:29 13:05:00"), false},
        {"an unset camera clock", QStringLiteral("0000:00:00 00:00:00"), false},
        {"trailing text", QStringLiteral("2024:02:29 13:05:00 UTC"), false},
        {"empty", QString(), false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const std::optional<QDateTime> date = MetadataReader::parseExifDate(row.text);
        EXPECT_EQ(date, row.parses ? std::optional<QDateTime>(expected) : std::nullopt);
    }

    // The same text is a different instant in another zone: the zone is the current one, not UTC.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    const qint64 tokyo = MetadataReader::parseExifDate(QStringLiteral("2024:02:29 13:05:00"))->toSecsSinceEpoch();
    qputenv("TZ", "UTC");
    const qint64 utc = MetadataReader::parseExifDate(QStringLiteral("2024:02:29 13:05:00"))->toSecsSinceEpoch();
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    EXPECT_EQ(utc - tokyo, 9 * 3600);
}

TEST(MetadataReader, CaptureDateTakesTheOriginalThenTheDigitizedDate)
{
    test::TempDir dir;
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return std::optional<QDateTime>(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
    };

    const struct {
        const char *rule;
        std::function<void(Exiv2::ExifData &)> edit; // empty: no EXIF at all
        std::optional<QDateTime> expected;
    } rows[] = {
        {"an untagged photo has none", {}, std::nullopt},
        {"the original date",
            [](Exiv2::ExifData &e) {
                setText(e, "Exif.Photo.DateTimeOriginal", "2024:02:29 13:05:00");
            },
            local(2024, 2, 29, 13, 5, 0)},
        {"the original wins over the digitized date",
            [](Exiv2::ExifData &e) {
                setText(e, "Exif.Photo.DateTimeOriginal", "2024:02:29 13:05:00");
                setText(e, "Exif.Photo.DateTimeDigitized", "2020:01:01 00:00:00");
            },
            local(2024, 2, 29, 13, 5, 0)},
        {"the digitized date when the original is missing",
            [](Exiv2::ExifData &e) {
                setText(e, "Exif.Photo.DateTimeDigitized", "2023:12:31 23:59:59");
            },
            local(2023, 12, 31, 23, 59, 59)},
        {"a malformed original gives none, the digitized date does not stand in",
            [](Exiv2::ExifData &e) {
                setText(e, "Exif.Photo.DateTimeOriginal", "2024:02:29");
                setText(e, "Exif.Photo.DateTimeDigitized", "2023:12:31 23:59:59");
            },
            std::nullopt},
        {"an original that is not text gives none",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Photo.DateTimeOriginal", 2024);
                setText(e, "Exif.Photo.DateTimeDigitized", "2023:12:31 23:59:59");
            },
            std::nullopt},
        {"the file's own modification date field is not a capture date",
            [](Exiv2::ExifData &e) {
                setText(e, "Exif.Image.DateTime", "2022:06:01 10:00:00");
            },
            std::nullopt},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(++n));
        ASSERT_TRUE(test::writeImage(path));
        if (row.edit)
            editExif(path, row.edit);
        EXPECT_EQ(MetadataReader::captureDate(path), row.expected);
    }
}

TEST(MetadataReader, CaptureDateOfFilesWrittenByExiftool)
{
    test::TempDir dir;
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(13, 5, 0));

    const QString jpeg = dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeImage(jpeg));
    ASSERT_TRUE(exiftool({QStringLiteral("-DateTimeOriginal=2024:02:29 13:05:00"), jpeg}));
    EXPECT_EQ(MetadataReader::captureDate(jpeg), leapDay);

    // HEIF keeps its EXIF in an item that exiv2 0.27 does not always find; libvips hands it over then.
    const QString heic = dir.file(QStringLiteral("b.heic"));
    ASSERT_TRUE(writeWithVips(heic, 64, 48, "hevc"));
    ASSERT_TRUE(exiftool({QStringLiteral("-DateTimeOriginal=2024:02:29 13:05:00"), heic}));
    EXPECT_EQ(MetadataReader::captureDate(heic), leapDay);

    // exiftool calls the digitized date "CreateDate".
    const QString avif = dir.file(QStringLiteral("c.avif"));
    ASSERT_TRUE(writeWithVips(avif, 64, 48, "av1"));
    ASSERT_TRUE(exiftool({QStringLiteral("-CreateDate=2024:02:29 13:05:00"), avif}));
    EXPECT_EQ(MetadataReader::captureDate(avif), leapDay);
}

TEST(MetadataReader, PixelSizeIsTurnedForQuarterOrientations)
{
    test::TempDir dir;

    const struct {
        const char *rule;
        std::function<void(Exiv2::ExifData &)> edit;
        QSize expected;
    } rows[] = {
        {"no orientation keeps the stored size", {}, QSize(60, 40)},
        {"orientation 1",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 1);
            },
            QSize(60, 40)},
        {"orientation 3 is a half turn",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 3);
            },
            QSize(60, 40)},
        {"orientation 4 is a mirror",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 4);
            },
            QSize(60, 40)},
        {"orientation 5 turns a quarter",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 5);
            },
            QSize(40, 60)},
        {"orientation 6 (portrait)",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 6);
            },
            QSize(40, 60)},
        {"orientation 8",
            [](Exiv2::ExifData &e) {
                setShort(e, "Exif.Image.Orientation", 8);
            },
            QSize(40, 60)},
        {"an orientation stored as text is no integer",
            [](Exiv2::ExifData &e) {
                setAscii(e, "Exif.Image.Orientation", "6");
            },
            QSize(60, 40)},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(++n));
        ASSERT_TRUE(test::writeImage(path, 60, 40));
        if (row.edit)
            editExif(path, row.edit);
        EXPECT_EQ(MetadataReader::pixelSize(path), row.expected);
    }
}

TEST(MetadataReader, PixelSizeOfOtherFormatsAndUnreadableFiles)
{
    test::TempDir dir;
    const QString png = dir.file(QStringLiteral("a.png"));
    ASSERT_TRUE(test::writeImage(png, 30, 20));
    EXPECT_EQ(MetadataReader::pixelSize(png), QSize(30, 20));

    // exiv2 takes a HEIF file's size from whichever image box it meets (here the 64 x 64 coded
    // tile); the size shown is that of the primary image.
    const QString heic = dir.file(QStringLiteral("b.heic"));
    ASSERT_TRUE(writeWithVips(heic, 64, 48, "hevc"));
    EXPECT_EQ(MetadataReader::pixelSize(heic), QSize(64, 48));

    const QString avif = dir.file(QStringLiteral("c.avif"));
    ASSERT_TRUE(writeWithVips(avif, 50, 30, "av1"));
    EXPECT_EQ(MetadataReader::pixelSize(avif), QSize(50, 30));

    // exiv2 has no JPEG XL reader at all.
    const QString jxl = dir.file(QStringLiteral("d.jxl"));
    ASSERT_TRUE(writeWithVips(jxl, 36, 24));
    EXPECT_EQ(MetadataReader::pixelSize(jxl), QSize(36, 24));

    const QString text = dir.file(QStringLiteral("e.jpg"));
    ASSERT_TRUE(test::writeBytes(text, "not a photo"));
    const QString truncated = dir.file(QStringLiteral("f.jpg"));
    ASSERT_TRUE(test::writeImage(truncated, 60, 40));
    ASSERT_TRUE(test::writeBytes(truncated, test::readBytes(truncated).left(20)));
    const QString fifo = dir.file(QStringLiteral("g.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString &path : {text, truncated, fifo, dir.file(QStringLiteral("missing.jpg")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(MetadataReader::pixelSize(path), QSize(0, 0));
        EXPECT_EQ(MetadataReader::captureDate(path), std::nullopt);
    }
}

TEST(MetadataReader, CameraRawFile)
{
    if (!QFile::exists(kCameraRaw))
        GTEST_SKIP() << "rawtran-doc is not installed";
    EXPECT_EQ(MetadataReader::pixelSize(kCameraRaw), QSize(3504, 2336));
    EXPECT_EQ(MetadataReader::captureDate(kCameraRaw), QDateTime(QDate(2009, 7, 21), QTime(13, 3, 20)));
}

TEST(MetadataReader, ReadsFromManyThreadsAtOnce)
{
    test::TempDir dir;
    QStringList paths;
    for (int i = 0; i < 24; ++i) {
        const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(i));
        ASSERT_TRUE(test::writeImage(path, 40 + i, 30));
        editExif(path, [i](Exiv2::ExifData &e) {
            setText(e,
                "Exif.Photo.DateTimeOriginal",
                QStringLiteral("2024:03:%1 10:00:00").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1().constData());
        });
        paths.append(path);
    }
    paths.append(kCameraRaw);

    QThreadPool pool;
    pool.setMaxThreadCount(8);
    const QList<std::pair<std::optional<QDateTime>, QSize>> results =
        QtConcurrent::blockingMapped(&pool, paths, [](const QString &path) {
            return std::make_pair(MetadataReader::captureDate(path), MetadataReader::pixelSize(path));
        });
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(results[i].first, QDateTime(QDate(2024, 3, i + 1), QTime(10, 0)));
        EXPECT_EQ(results[i].second, QSize(40 + i, 30));
    }
}
