/*
 * Checks MetadataReader's static functions against image files written by the tests: JPEG and PNG
 * through test::writeImage, HEIF, AVIF, JPEG XL and large JPEGs through libvips, with tags set
 * through exiv2 by editExif or by exiftool. Most tests are tables that write one file per row,
 * apply the row's edit, read the file back and compare the parsed date, pixel size, File, Camera
 * or Credits rows, GPS location or histogram, with "-" standing for a missing row. Other tests
 * cover time zones, locales, reads from many threads at once, and files that are text, truncated,
 * missing, a directory or a pipe, which must give empty results without throwing.
 */
#include "library/MetadataReader.h"

#include "ExifEdit.h"
#include "TestSupport.h"
#include "platform/ImageMetadata.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <exiv2/exiv2.hpp>
#include <vips/vips.h>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;

namespace
{

using test::editExif;

// The text is assigned as a std::string value, unlike setAscii below, which forces an ASCII value.
void setText(Exiv2::ExifData &exif, const char *key, const char *text)
{
    exif[key] = std::string(text);
}

void setAscii(Exiv2::ExifData &exif, const char *key, const char *text)
{
    exif[key] = Exiv2::AsciiValue(text); // stored as text even where the tag's type is a number
}

// Stores a 16-bit unsigned value whatever type the tag normally has; the date table uses this to
// put a number where text is expected.
void setShort(Exiv2::ExifData &exif, const char *key, uint16_t value)
{
    exif[key] = value;
}

// -q silences exiftool's messages and -overwrite_original writes in place without leaving a backup
// copy in the temporary folder; success comes back through the flag.
bool exiftool(test::Exiftool &tool, const QStringList &arguments)
{
    bool succeeded = false;
    tool.run(QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} + arguments, &succeeded);
    return succeeded;
}

// A plain image in a format Qt cannot write, through libvips.
bool writeWithVips(const QString &path, int width, int height, const char *compression = nullptr)
{
    // A black three-band image of the requested size.
    VipsImage *image = nullptr;
    if (vips_black(&image, width, height, "bands", 3, nullptr) != 0)
        return false;
    const QByteArray name = QFile::encodeName(path);
    // Stays -1 when no branch matches, for example a .heic path with no compression given, so the
    // function returns false.
    int result = -1;
    if (path.endsWith(QLatin1String(".jxl")))
        result = vips_jxlsave(image, name.constData(), nullptr);
    else if (path.endsWith(QLatin1String(".jpg")))
        result = vips_jpegsave(image, name.constData(), nullptr);
    else if (compression)
        result = vips_heifsave(image,
            name.constData(),
            "compression",
            compression[0] == 'a' ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC,
            nullptr);
    // The image is released on every path. Clearing the libvips error buffer keeps a failed save
    // from leaving messages behind for later calls.
    g_object_unref(image);
    vips_error_clear();
    return result == 0;
}

// The file comes from a system package; CameraRawFile skips when it is absent.
const QString kCameraRaw = QStringLiteral("/usr/share/doc/rawtran/IMG_5952.CR2"); // Debian's rawtran-doc

// Negative numerators get a signed rational, as the exposure bias rows need; all other values are
// stored as unsigned rationals.
void setRational(Exiv2::ExifData &exif, const char *key, int32_t numerator, int32_t denominator)
{
    if (numerator < 0)
        exif[key] = Exiv2::Rational(numerator, denominator);
    else
        exif[key] = Exiv2::URational(uint32_t(numerator), uint32_t(denominator));
}

using test::setExifValue;

// The value of the row with this label, or "-" when the section has none.
QString value(const QList<InfoRow> &rows, const char *label)
{
    // The first row with the label wins; labels are compared exactly.
    for (const InfoRow &row : rows)
        if (row.label == QLatin1String(label))
            return row.value;
    return QStringLiteral("-");
}

QString exiftoolValue(test::Exiftool &tool, const QString &path, const QString &tag)
{
    // -s3 prints the bare value and -n skips exiftool's print conversion, so raw numbers are
    // compared with what the reader formats.
    return tool.run({QStringLiteral("-s3"), QStringLiteral("-n"), QLatin1Char('-') + tag, path});
}

} // namespace

TEST(MetadataReader, ExifDatesParseInTheCurrentTimeZone)
{
    // No zone is given, so the expected time is local; the parser must agree with that.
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

    // Rows that must not parse expect nullopt rather than a partly filled date.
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
    // 13:05 in Tokyo is 04:05 UTC, nine hours earlier, so the UTC instant is 9 × 3600 seconds
    // later.
    EXPECT_EQ(utc - tokyo, 9 * 3600);
}

TEST(MetadataReader, CaptureDateTakesTheOriginalThenTheDigitizedDate)
{
    test::TempDir dir;
    // Builds the expected value as a local QDateTime wrapped in an optional, matching
    // captureDate's return type.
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
                // A DateTimeOriginal stored as a number still counts as present, so the digitized
                // date does not stand in.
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

    // Each row gets its own numbered file so that one row's tags cannot affect the next.
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(++n));
        ASSERT_TRUE(test::writeImage(path));
        // The first row's edit is empty, so its file keeps no EXIF at all.
        if (row.edit)
            editExif(path, row.edit);
        EXPECT_EQ(MetadataReader::captureDate(path), row.expected);
    }
}

TEST(MetadataReader, CaptureDateOfFilesWrittenByExiftool)
{
    test::Exiftool tool;
    test::TempDir dir;
    const QDateTime leapDay(QDate(2024, 2, 29), QTime(13, 5, 0));

    const QString jpeg = dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeImage(jpeg));
    ASSERT_TRUE(exiftool(tool, {QStringLiteral("-DateTimeOriginal=2024:02:29 13:05:00"), jpeg}));
    EXPECT_EQ(MetadataReader::captureDate(jpeg), leapDay);

    // HEIF keeps its EXIF in an item that exiv2 0.27 does not always find; libvips hands it over then.
    const QString heic = dir.file(QStringLiteral("b.heic"));
    // Written as HEVC-compressed HEIF; the checks below depend on the date reaching the reader
    // from this container.
    ASSERT_TRUE(writeWithVips(heic, 64, 48, "hevc"));
    ASSERT_TRUE(exiftool(tool, {QStringLiteral("-DateTimeOriginal=2024:02:29 13:05:00"), heic}));
    EXPECT_EQ(MetadataReader::captureDate(heic), leapDay);

    // exiftool calls the digitized date "CreateDate".
    const QString avif = dir.file(QStringLiteral("c.avif"));
    ASSERT_TRUE(writeWithVips(avif, 64, 48, "av1"));
    ASSERT_TRUE(exiftool(tool, {QStringLiteral("-CreateDate=2024:02:29 13:05:00"), avif}));
    EXPECT_EQ(MetadataReader::captureDate(avif), leapDay);
}

// Orientations 5 to 8 involve a quarter turn and swap width and height; 1 to 4 keep the stored 60
// × 40.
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
                // "6" stored as ASCII is not read as an orientation, so the stored size is kept.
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
    // The expected size is the 64 × 48 image written, not the tile size exiv2 reports.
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
    // Rewrites the valid JPEG with only its first 20 bytes.
    ASSERT_TRUE(test::writeBytes(truncated, test::readBytes(truncated).left(20)));
    const QString fifo = dir.file(QStringLiteral("g.jpg"));
    // A named pipe under a photo's name, mode 0600, standing in for a file that is not regular.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Each of these, including a missing file and the folder itself, must give a 0 × 0 size and no
    // capture date.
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
    // The raw file's sensor size and its local capture time.
    EXPECT_EQ(MetadataReader::pixelSize(kCameraRaw), QSize(3504, 2336));
    EXPECT_EQ(MetadataReader::captureDate(kCameraRaw), QDateTime(QDate(2009, 7, 21), QTime(13, 3, 20)));
}

TEST(MetadataReader, ReadsFromManyThreadsAtOnce)
{
    test::TempDir dir;
    QStringList paths;
    // Each file gets its own width (40 + i) and day (i + 1), so a result that crossed between
    // threads would fail the checks.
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
    // The raw file is read along with the others but its result is not checked, so the test also
    // runs when it is absent.
    paths.append(kCameraRaw);

    QThreadPool pool;
    // Eight threads read the 25 paths at the same time.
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

TEST(MetadataReader, ReadFormsTheRowsOfEverySection)
{
    test::TempDir dir;

    const struct {
        const char *rule;
        std::function<void(Exiv2::ExifData &)> edit;
        const char *label;
        QString expected; // "-": no such row
        // Defaults to true, so only the Credits rows at the end set it.
        bool camera = true; // the row belongs to the Camera section, else to Credits
    } rows[] = {
        {"1/250 s",
            [](auto &e) {
                setRational(e, "Exif.Photo.ExposureTime", 1, 250);
            },
            "Shutter",
            "1/250 s"},
        {"half a second",
            [](auto &e) {
                // Below one second the shutter is shown as 1/n: 1/2 gives "1/2 s".
                setRational(e, "Exif.Photo.ExposureTime", 1, 2);
            },
            "Shutter",
            "1/2 s"},
        {"one second",
            [](auto &e) {
                // From one second up it is shown in seconds with one decimal: 1/1 gives "1.0 s"
                // and 5/2 gives "2.5 s".
                setRational(e, "Exif.Photo.ExposureTime", 1, 1);
            },
            "Shutter",
            "1.0 s"},
        {"long exposure",
            [](auto &e) {
                setRational(e, "Exif.Photo.ExposureTime", 5, 2);
            },
            "Shutter",
            "2.5 s"},
        {"0/0 exposure is no value",
            [](auto &e) {
                // 0/0 and 0/1 both give no Shutter row.
                setRational(e, "Exif.Photo.ExposureTime", 0, 0);
            },
            "Shutter",
            "-"},
        {"zero exposure",
            [](auto &e) {
                setRational(e, "Exif.Photo.ExposureTime", 0, 1);
            },
            "Shutter",
            "-"},
        {"a denominator too large for a reciprocal",
            [](auto &e) {
                // The reciprocal form is not used here; the fraction is printed as stored.
                setRational(e, "Exif.Photo.ExposureTime", 1, 2000000000);
            },
            "Shutter",
            "1/2000000000 s"},
        {"aperture 28/10",
            [](auto &e) {
                setRational(e, "Exif.Photo.FNumber", 28, 10);
            },
            "Aperture",
            "ƒ/2.8"},
        {"aperture with a zero denominator",
            [](auto &e) {
                setRational(e, "Exif.Photo.FNumber", 28, 0);
            },
            "Aperture",
            "-"},
        {"bias -33/100",
            [](auto &e) {
                // -33/100 = -0.33, rounded to one decimal: "-0.3 EV"; positive values get an
                // explicit "+".
                setRational(e, "Exif.Photo.ExposureBiasValue", -33, 100);
            },
            "Exposure comp.",
            "-0.3 EV"},
        {"bias 7/10 shows its sign",
            [](auto &e) {
                setRational(e, "Exif.Photo.ExposureBiasValue", 7, 10);
            },
            "Exposure comp.",
            "+0.7 EV"},
        {"bias 1/100 is no correction",
            [](auto &e) {
                // 1/100 rounds to 0.0, so like an exact 0 it gives no row.
                setRational(e, "Exif.Photo.ExposureBiasValue", 1, 100);
            },
            "Exposure comp.",
            "-"},
        {"bias 0",
            [](auto &e) {
                setRational(e, "Exif.Photo.ExposureBiasValue", 0, 1);
            },
            "Exposure comp.",
            "-"},
        {"make and model merge",
            [](auto &e) {
                setText(e, "Exif.Image.Make", "ACME");
                setText(e, "Exif.Image.Model", "X100");
            },
            "Camera",
            "ACME X100"},
        {"a model that starts with the make stands alone",
            [](auto &e) {
                // Both are trimmed, and the model "acme X100" starts with the make "ACME" apart
                // from case, so the model is shown alone.
                setText(e, "Exif.Image.Make", "ACME ");
                setText(e, "Exif.Image.Model", "\tacme X100 ");
            },
            "Camera",
            "acme X100"},
        {"a make without a model",
            [](auto &e) {
                // A make without a model gives no Camera row; a model without a make is shown as
                // is.
                setText(e, "Exif.Image.Make", "ACME");
            },
            "Camera",
            "-"},
        {"a model without a make",
            [](auto &e) {
                setText(e, "Exif.Image.Model", "X100");
            },
            "Camera",
            "X100"},
        {"focal length with its equivalent",
            [](auto &e) {
                setRational(e, "Exif.Photo.FocalLength", 50, 1);
                // An equivalent different from the focal length is appended in parentheses; an
                // equal one is left out.
                setShort(e, "Exif.Photo.FocalLengthIn35mmFilm", 75);
            },
            "Focal length",
            "50 mm (75 mm equiv.)"},
        {"an equivalent equal to the focal length",
            [](auto &e) {
                setRational(e, "Exif.Photo.FocalLength", 50, 1);
                setShort(e, "Exif.Photo.FocalLengthIn35mmFilm", 50);
            },
            "Focal length",
            "50 mm"},
        {"ISO",
            [](auto &e) {
                setShort(e, "Exif.Photo.ISOSpeedRatings", 400);
            },
            "ISO",
            "400"},
        {"mode",
            [](auto &e) {
                setShort(e, "Exif.Photo.ExposureProgram", 3);
            },
            "Mode",
            "Aperture priority"},
        {"an unknown mode",
            [](auto &e) {
                // Codes outside the known table, like 9 here and metering 255, give no row.
                setShort(e, "Exif.Photo.ExposureProgram", 9);
            },
            "Mode",
            "-"},
        {"metering",
            [](auto &e) {
                setShort(e, "Exif.Photo.MeteringMode", 5);
            },
            "Metering",
            "Matrix"},
        {"metering 255 (other)",
            [](auto &e) {
                setShort(e, "Exif.Photo.MeteringMode", 255);
            },
            "Metering",
            "-"},
        {"flash 16 did not fire",
            [](auto &e) {
                // 16 has bit 0 clear and shows "Did not fire"; 25 has bit 0 set and shows "Fired".
                setShort(e, "Exif.Photo.Flash", 16);
            },
            "Flash",
            "Did not fire"},
        {"flash 25 fired",
            [](auto &e) {
                setShort(e, "Exif.Photo.Flash", 25);
            },
            "Flash",
            "Fired"},
        {"white balance 1",
            [](auto &e) {
                setShort(e, "Exif.Photo.WhiteBalance", 1);
            },
            "White balance",
            "Manual"},
        {"a lens model",
            [](auto &e) {
                setText(e, "Exif.Photo.LensModel", "RF 24-70mm F2.8");
            },
            "Lens",
            "RF 24-70mm F2.8"},
        {"a number stored as text is no number",
            [](auto &e) {
                // A number stored as ASCII text is not read as a number, so no Aperture row forms.
                setAscii(e, "Exif.Photo.FNumber", "2.8");
            },
            "Aperture",
            "-"},
        {"software",
            [](auto &e) {
                // Leading and trailing spaces are trimmed from text fields.
                setText(e, "Exif.Image.Software", " Quorl 1.0 ");
            },
            "Software",
            "Quorl 1.0",
            false},
        {"artist",
            [](auto &e) {
                setText(e, "Exif.Image.Artist", "Ann Example");
            },
            "Author",
            "Ann Example",
            false},
        {"a blank artist gives no author",
            [](auto &e) {
                setText(e, "Exif.Image.Artist", "   ");
            },
            "Author",
            "-",
            false},
        {"copyright",
            [](auto &e) {
                setText(e, "Exif.Image.Copyright", "© Ann");
            },
            "Copyright",
            "© Ann",
            false},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(++n));
        ASSERT_TRUE(test::writeImage(path, 60, 40));
        editExif(path, row.edit);
        const PhotoInfo info = MetadataReader::read(path);
        // The row's camera flag chooses between the shooting and credits sections.
        EXPECT_EQ(value(row.camera ? info.shooting : info.credits, row.label), row.expected);
    }
}

TEST(MetadataReader, FileSectionOfAQuarterTurnedPhoto)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("IMG_0001.jpg"));
    // A 6000 × 4000 JPEG written through libvips; orientation 6 turns it to 4000 × 6000, which is
    // 24,000,000 pixels, shown as 24.0 MP.
    ASSERT_TRUE(writeWithVips(path, 6000, 4000));
    editExif(path, [](Exiv2::ExifData &e) {
        setShort(e, "Exif.Image.Orientation", 6);
        setText(e, "Exif.Photo.DateTimeOriginal", "2024:02:29 13:05:00");
    });
    const PhotoInfo info = MetadataReader::read(path);
    EXPECT_EQ(value(info.rows, "File"), QStringLiteral("IMG_0001.jpg"));
    EXPECT_EQ(value(info.rows, "Type"), QStringLiteral("JPG"));
    EXPECT_EQ(value(info.rows, "Dimensions"), QStringLiteral("4000 × 6000 (24.0 MP)"));
    EXPECT_EQ(value(info.rows, "Bit depth"), QStringLiteral("8-bit"));
    EXPECT_NE(value(info.rows, "Size"), QStringLiteral("-"));
    ASSERT_TRUE(info.captured.has_value());
    // captured holds display text, so it is compared with displayDate of the local time.
    EXPECT_EQ(*info.captured, MetadataReader::displayDate(QDateTime(QDate(2024, 2, 29), QTime(13, 5))));
    EXPECT_TRUE(info.histogram.isEmpty()) << "read() leaves the histogram to its caller";

    // Row order as the panel lists them.
    QStringList labels;
    for (const InfoRow &row : info.rows)
        labels.append(row.label);
    EXPECT_EQ(labels, (QStringList{"File", "Type", "Dimensions", "Size", "Bit depth"}));
}

// The Type row names the kind the file's name says, as the kind tables and the grid read it: a hidden ".jpg"
// is a JPEG there too.
TEST(MetadataReader, TheTypeIsTheKindTheNameSays)
{
    test::TempDir dir;

    const struct {
        const char *name, *type;
    } rows[] = {
        {"IMG_1.JPG", "JPG"},
        {"a.b.jpeg", "JPEG"},
        {".jpg", "JPG"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The type comes from the name's extension: "a.b.jpeg" uses its last suffix, and ".jpg"
        // alone counts as a JPEG.
        const QString path = dir.file(QString::fromUtf8(row.name));
        ASSERT_TRUE(test::writeImage(path));
        EXPECT_EQ(value(MetadataReader::read(path).rows, "Type"), QString::fromUtf8(row.type));
    }
}

TEST(MetadataReader, LocationFromGpsTags)
{
    test::TempDir dir;

    const struct {
        const char *rule;
        std::function<void(Exiv2::ExifData &)> edit;
        std::optional<PhotoLocation> expected;
    } rows[] = {
        {"north and east",
            [](auto &e) {
                // 48° 51′ 30″ N gives 48 + 51/60 + 30/3600 ≈ 48.858333; E keeps the longitude
                // positive.
                setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/1 51/1 30/1");
                setText(e, "Exif.GPSInfo.GPSLatitudeRef", "N");
                setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "2/1 21/1 0/1");
                setText(e, "Exif.GPSInfo.GPSLongitudeRef", "E");
            },
            PhotoLocation{48 + 51 / 60.0 + 30 / 3600.0, 2 + 21 / 60.0, std::nullopt}},
        {"south and west in lower case, altitude below sea level",
            [](auto &e) {
                setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "33/1 54/1 0/1");
                // Lower-case refs are stored as ASCII; "s" and "w" still make the coordinates
                // negative.
                setAscii(e, "Exif.GPSInfo.GPSLatitudeRef", "s");
                setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "18/1 25/1 0/1");
                setAscii(e, "Exif.GPSInfo.GPSLongitudeRef", "w");
                setRational(e, "Exif.GPSInfo.GPSAltitude", 124, 10);
                // AltitudeRef 1 means below sea level: 124/10 = 12.4 m becomes -12.4.
                setExifValue(e, "Exif.GPSInfo.GPSAltitudeRef", Exiv2::unsignedByte, "1");
            },
            PhotoLocation{-(33 + 54 / 60.0), -(18 + 25 / 60.0), -12.4}},
        {"0, 0 is no position",
            [](auto &e) {
                // Exactly 0, 0 is treated as no position at all.
                setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "0/1 0/1 0/1");
                setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "0/1 0/1 0/1");
            },
            std::nullopt},
        {"a zero denominator in a coordinate is no position",
            [](auto &e) {
                setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/0 51/1 30/1");
                setExifValue(e, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "2/1 21/1 0/1");
            },
            std::nullopt},
        {"a latitude alone is no position",
            [](auto &e) {
                setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/1 51/1 30/1");
            },
            std::nullopt},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QStringLiteral("GPS_%1.jpg").arg(++n));
        ASSERT_TRUE(test::writeImage(path));
        editExif(path, row.edit);
        const std::optional<PhotoLocation> location = MetadataReader::read(path).location;
        // Whether a location exists is checked first so that the field checks below never read an
        // empty optional.
        ASSERT_EQ(location.has_value(), row.expected.has_value());
        if (!location)
            continue;
        EXPECT_NEAR(location->latitude, row.expected->latitude, 1e-9);
        EXPECT_NEAR(location->longitude, row.expected->longitude, 1e-9);
        ASSERT_EQ(location->altitude.has_value(), row.expected->altitude.has_value());
        if (location->altitude) {
            EXPECT_NEAR(*location->altitude, *row.expected->altitude, 1e-9);
        }
    }
}

TEST(MetadataReader, AuthorFallsBackToTheIptcBylineOnlyWithoutAnArtist)
{
    test::Exiftool tool;
    test::TempDir dir;
    const QString withBlankArtist = dir.file(QStringLiteral("a.jpg"));
    const QString withoutArtist = dir.file(QStringLiteral("b.jpg"));
    for (const QString &path : {withBlankArtist, withoutArtist})
        ASSERT_TRUE(test::writeImage(path));
    // A whitespace-only EXIF Artist is present but blank; the IPTC By-line does not stand in for
    // it.
    ASSERT_TRUE(exiftool(tool,
        {QStringLiteral("-IPTC:By-line=Ann Example"),
            QStringLiteral("-IPTC:CopyrightNotice=Ann 2024"),
            QStringLiteral("-EXIF:Artist=  "),
            withBlankArtist}));
    ASSERT_TRUE(exiftool(tool,
        {QStringLiteral("-IPTC:By-line=Ann Example"),
            QStringLiteral("-IPTC:CopyrightNotice=Ann 2024"),
            withoutArtist}));

    const PhotoInfo blank = MetadataReader::read(withBlankArtist);
    EXPECT_EQ(value(blank.credits, "Author"), QStringLiteral("-"));
    EXPECT_EQ(value(blank.credits, "Copyright"), QStringLiteral("Ann 2024"));
    // With no EXIF Artist at all, the IPTC By-line becomes the Author.
    EXPECT_EQ(value(MetadataReader::read(withoutArtist).credits, "Author"), QStringLiteral("Ann Example"));
}

TEST(MetadataReader, AgreesWithExiftool)
{
    test::Exiftool tool;
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeImage(path, 120, 80));
    // exiftool converts these decimal values to its own rationals; the checks below compare
    // against the raw values it reads back.
    ASSERT_TRUE(exiftool(tool,
        {QStringLiteral("-ExposureTime=0.004"),
            QStringLiteral("-FNumber=5.6"),
            QStringLiteral("-ISO=800"),
            QStringLiteral("-FocalLength=35"),
            QStringLiteral("-GPSLatitude=48.8566"),
            QStringLiteral("-GPSLatitudeRef=N"),
            QStringLiteral("-GPSLongitude=2.3522"),
            QStringLiteral("-GPSLongitudeRef=E"),
            path}));
    const PhotoInfo info = MetadataReader::read(path);

    const double exposure = exiftoolValue(tool, path, QStringLiteral("ExposureTime")).toDouble();
    // An exposure of 0.004 gives 1/250, so the row must read "1/250 s".
    EXPECT_EQ(value(info.shooting, "Shutter"), QStringLiteral("1/%1 s").arg(qRound(1 / exposure)));
    EXPECT_EQ(value(info.shooting, "Aperture"),
        QString::asprintf("ƒ/%.1f", exiftoolValue(tool, path, QStringLiteral("FNumber")).toDouble()));
    EXPECT_EQ(value(info.shooting, "ISO"), exiftoolValue(tool, path, QStringLiteral("ISO")));
    // 120 × 80 = 9,600 pixels, 0.0096 MP, shown with one decimal as 0.0 MP.
    EXPECT_EQ(value(info.rows, "Dimensions"),
        QStringLiteral("%1 × %2 (0.0 MP)")
            .arg(exiftoolValue(tool, path, QStringLiteral("ImageWidth")),
                exiftoolValue(tool, path, QStringLiteral("ImageHeight"))));
    ASSERT_TRUE(info.location.has_value());
    // The tolerance allows for the degrees, minutes and seconds rationals exiftool stores.
    EXPECT_NEAR(info.location->latitude, exiftoolValue(tool, path, QStringLiteral("GPSLatitude")).toDouble(), 1e-6);
    EXPECT_NEAR(info.location->longitude, exiftoolValue(tool, path, QStringLiteral("GPSLongitude")).toDouble(), 1e-6);
}

TEST(MetadataReader, UnreadableAndMalformedFilesNeverFail)
{
    test::TempDir dir;
    const QString text = dir.file(QStringLiteral("notes.jpg"));
    ASSERT_TRUE(test::writeBytes(text, "a text file renamed"));
    // A non-image gives a default-constructed PhotoInfo, with not even a File row, and an empty
    // histogram.
    EXPECT_EQ(MetadataReader::read(text), PhotoInfo{});
    EXPECT_TRUE(MetadataReader::histogram(text).isEmpty());
    EXPECT_EQ(MetadataReader::read(dir.file(QStringLiteral("missing.jpg"))), PhotoInfo{});

    // Huge and zero-denominator values everywhere: every row either forms or is absent.
    const QString wild = dir.file(QStringLiteral("wild.jpg"));
    ASSERT_TRUE(test::writeImage(wild));
    editExif(wild, [](Exiv2::ExifData &e) {
        // Every value here is an extreme: a denominator of 2^31 - 1, 0/0, the most negative 32-bit
        // numerator, the largest unsigned numbers, an empty short, and GPS fields with zero
        // denominators.
        setRational(e, "Exif.Photo.ExposureTime", 1, 2147483647);
        setRational(e, "Exif.Photo.FocalLength", 0, 0);
        setExifValue(e, "Exif.Photo.ExposureBiasValue", Exiv2::signedRational, "-2147483648/1");
        setExifValue(e, "Exif.Photo.FNumber", Exiv2::unsignedRational, "4294967295/1");
        setExifValue(e, "Exif.Photo.ISOSpeedRatings", Exiv2::unsignedShort, "");
        setExifValue(e, "Exif.Photo.ExposureProgram", Exiv2::unsignedLong, "4294967295");
        setExifValue(e, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "4294967295/1 0/0 1/0");
        setExifValue(e, "Exif.GPSInfo.GPSAltitude", Exiv2::unsignedRational, "0/0");
    });
    const PhotoInfo info = MetadataReader::read(wild);
    EXPECT_EQ(value(info.rows, "File"), QStringLiteral("wild.jpg"));
    EXPECT_EQ(value(info.shooting, "Focal length"), QStringLiteral("-"));
    // The bias of -2147483648/1 still forms a row, printed with one decimal.
    EXPECT_EQ(value(info.shooting, "Exposure comp."), QStringLiteral("-2147483648.0 EV"));
    EXPECT_EQ(value(info.shooting, "Mode"), QStringLiteral("-"));
    // The GPS latitude with zero denominators yields no location.
    EXPECT_FALSE(info.location.has_value());

    // A photo cut short at every tenth of its length: whatever the readers make of it, nothing throws
    // out of them and nothing crashes.
    const QString whole = dir.file(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(test::writeImage(whole, 200, 100, Qt::red));
    editExif(whole, [](Exiv2::ExifData &e) {
        setRational(e, "Exif.Photo.FNumber", 28, 10);
    });
    const QByteArray bytes = test::readBytes(whole);
    // Cuts at 10% to 90% of the file; each read either gives no rows or a File row with the cut
    // file's name.
    for (int tenth = 1; tenth < 10; ++tenth) {
        const QString truncated = dir.file(QStringLiteral("cut%1.jpg").arg(tenth));
        ASSERT_TRUE(test::writeBytes(truncated, bytes.left(bytes.size() * tenth / 10)));
        const PhotoInfo cut = MetadataReader::read(truncated);
        EXPECT_TRUE(cut.rows.isEmpty() || value(cut.rows, "File") == QFileInfo(truncated).fileName());
        // The result is not checked: the call only has to return.
        MetadataReader::histogram(truncated);
    }
}

TEST(MetadataReader, HistogramBinsAndClipping)
{
    // Builds a 40 × 30 image of one colour and takes its histogram straight from memory.
    const auto solid = [](QColor color) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        return MetadataReader::histogram(image);
    };

    const Histogram black = solid(Qt::black);
    // Every pixel is at the dark end, so the whole image counts as shadow clipping.
    EXPECT_DOUBLE_EQ(black.shadowsClipped, 1.0);
    EXPECT_DOUBLE_EQ(black.highlightsClipped, 0.0);
    for (const QList<double> *bins : {&black.red, &black.green, &black.blue, &black.luma}) {
        ASSERT_EQ(bins->size(), 64);
        // 64 bins per channel; with all pixels in bin 0 its value is capped at 1.
        EXPECT_DOUBLE_EQ(bins->at(0), 1.0) << "the scale stays 1 and bin 0 is capped";
        EXPECT_DOUBLE_EQ(bins->at(1), 0.0);
    }

    const Histogram white = solid(Qt::white);
    EXPECT_DOUBLE_EQ(white.shadowsClipped, 0.0);
    EXPECT_DOUBLE_EQ(white.highlightsClipped, 1.0);
    EXPECT_DOUBLE_EQ(white.luma.at(63), 1.0);

    // Three quarters black, a quarter mid-grey (128: bin 32): the grey bin sets the scale, the clipped
    // end does not, and caps at 1.
    QImage half(40, 32, QImage::Format_RGB32);
    half.fill(QColor(128, 128, 128));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            half.setPixel(x, y, qRgb(0, 0, 0));
    const Histogram mixed = MetadataReader::histogram(half);
    EXPECT_DOUBLE_EQ(mixed.shadowsClipped, 0.75);
    EXPECT_DOUBLE_EQ(mixed.red.at(32), 1.0);
    EXPECT_DOUBLE_EQ(mixed.red.at(0), 1.0);
    EXPECT_DOUBLE_EQ(mixed.luma.at(32), 1.0);

    // One channel at 254 clips the highlight; all three at 1 still clip the shadows.
    EXPECT_DOUBLE_EQ(solid(QColor(254, 0, 0)).highlightsClipped, 1.0);
    EXPECT_DOUBLE_EQ(solid(QColor(1, 1, 1)).shadowsClipped, 1.0);
    EXPECT_DOUBLE_EQ(solid(QColor(2, 1, 1)).shadowsClipped, 0.0);

    // A null image gives an empty histogram.
    EXPECT_TRUE(MetadataReader::histogram(QImage()).isEmpty());
}

TEST(MetadataReader, HistogramOfAPhotoFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("white.png"));
    // A 1000 × 500 white PNG; read from a file, the histogram must still have 64 luma bins and
    // full highlight clipping.
    ASSERT_TRUE(test::writeImage(path, 1000, 500, Qt::white));
    const Histogram histogram = MetadataReader::histogram(path);
    EXPECT_DOUBLE_EQ(histogram.highlightsClipped, 1.0);
    EXPECT_EQ(histogram.luma.size(), 64);
}

TEST(MetadataReaderTexts, CaptureTimesAreShownToTheMinuteInEveryLocale)
{
    const QLocale before;
    const QDateTime captured(QDate(2024, 5, 1), QTime(10, 0, 7));
    // The C locale (LANG=C.UTF-8) has seconds in its short time format.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(MetadataReader::displayDate(captured), QStringLiteral("1 May 2024, 10:00"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(MetadataReader::displayDate(captured), QStringLiteral("May 1, 2024, 10:00 AM"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MetadataReader::displayDate(captured), QStringLiteral("1. Mai 2024, 10:00"));
    // Restores the default locale so later tests are not affected.
    QLocale::setDefault(before);
}
