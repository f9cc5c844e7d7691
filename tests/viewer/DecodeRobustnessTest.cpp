#include "TestSupport.h"
#include "ViewerFixtures.h"
#include "platform/ImageSource.h"
#include "platform/PhotoFiles.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;

namespace
{

// Small valid photos of each family the loaders meet, the seeds of the damaged variants.
QStringList writeSeeds(const test::TempDir &dir)
{
    QStringList seeds;
    const QImage picture = test::markedPicture(160, 120);
    const QString jpeg = dir.file(QStringLiteral("seed.jpg"));
    if (test::writeMarkedJpeg(jpeg, 160, 120, 6))
        seeds << jpeg;
    const QString png = dir.file(QStringLiteral("seed.png"));
    if (picture.convertToFormat(QImage::Format_ARGB32).save(png))
        seeds << png;
    const QString dng = dir.file(QStringLiteral("seed.dng"));
    if (test::writeMarkedDng(dng, 160, 120, 6))
        seeds << dng;
    // HEIC through the libvips command-line tool (libheif), as phones make them.
    const QString heic = dir.file(QStringLiteral("seed.heic"));
    if (QProcess::execute(QStringLiteral("vips"), {QStringLiteral("copy"), png, heic + QStringLiteral("[Q=50]")}) == 0)
        seeds << heic;
    return seeds;
}

QByteArray flipped(QByteArray bytes, QRandomGenerator &random, int flips)
{
    for (int i = 0; i < flips && !bytes.isEmpty(); ++i) {
        const int at = int(random.bounded(quint32(bytes.size())));
        bytes[at] = char(bytes[at] ^ char(1 + random.bounded(255)));
    }
    return bytes;
}

// Damaged copies of a seed under its own extension: empty, truncated, with flipped bytes.
QStringList writeVariants(const test::TempDir &dir, const QString &seed, QRandomGenerator &random)
{
    const QByteArray bytes = test::readBytes(seed);
    const QString ext = PhotoName(seed).extension();
    const QString stem = PhotoName(seed).base();
    QList<QByteArray> variants{
        QByteArray(),
        bytes.left(16),
        bytes.left(bytes.size() / 3),
        bytes.left(bytes.size() * 2 / 3),
        bytes.left(bytes.size() - 100),
        bytes.left(64) + QByteArray(bytes.size() - 64, '\xff'),
    };
    for (int i = 0; i < 12; ++i)
        variants << flipped(bytes, random, 1 + i * 3);
    QStringList paths;
    for (int i = 0; i < variants.size(); ++i) {
        const QString path = dir.file(QStringLiteral("fuzz/%1-%2.%3").arg(stem).arg(i).arg(ext));
        if (test::writeBytes(path, variants[i]))
            paths << path;
    }
    return paths;
}

void exercise(const QString &path)
{
    SCOPED_TRACE(path.toStdString());
    for (int size : {256, 3200}) {
        const auto image = ImageLoader::decode(path, size);
        if (image) {
            EXPECT_FALSE(image->isNull());
            EXPECT_LE(std::max(image->width(), image->height()), size);
        }
    }
    ImageLoader::sidecarOrientedThumbnail(path, 256);
    const auto thumb = ThumbnailLoader::desktopThumbnail(path, 160, true);
    if (thumb) {
        EXPECT_LE(std::max(thumb->width(), thumb->height()), 160);
    }
    for (bool raw : {true, false}) {
        if (auto source = ImageSource::open(path, raw)) {
            EXPECT_GT(source->pixelSize().width(), 0);
            EXPECT_GE(source->orientation(), 1);
            EXPECT_LE(source->orientation(), 8);
        }
    }
}

} // namespace

TEST(DecodeRobustness, DamagedFilesNeverCrashTheLoaders)
{
    test::TempDir dir;
    const QStringList seeds = writeSeeds(dir);
    ASSERT_GE(seeds.size(), 4) << "JPEG, PNG, DNG and HEIC seeds";
    QRandomGenerator random(20240615);
    for (const QString &seed : seeds) {
        ASSERT_TRUE(ImageLoader::decode(seed, 256)) << seed.toStdString();
        for (const QString &variant : writeVariants(dir, seed, random))
            exercise(variant);
    }
    // Zero bytes is no photo, whatever its name.
    EXPECT_FALSE(ImageLoader::decode(dir.file(QStringLiteral("fuzz/seed-0.jpg")), 256));
    EXPECT_FALSE(ImageLoader::decode(dir.file(QStringLiteral("fuzz/seed-0.dng")), 256));
}

TEST(DecodeRobustness, ExtensionsThatLieAreDecodedByContentOrRefused)
{
    test::TempDir dir;
    const QStringList seeds = writeSeeds(dir);
    ASSERT_GE(seeds.size(), 4);
    auto copy = [&](const QString &seed, const QString &name) {
        const QString path = dir.file(QStringLiteral("lies/") + name);
        EXPECT_TRUE(test::writeBytes(path, test::readBytes(seed)));
        return path;
    };
    // Real photos under another format's name still decode, by their content.
    for (const auto &[seed, name] : {std::pair{seeds[0], QStringLiteral("jpeg.png")},
             std::pair{seeds[0], QStringLiteral("jpeg.CR2")},
             std::pair{seeds[1], QStringLiteral("png.jpg")},
             std::pair{seeds[1], QStringLiteral("png.dng")},
             std::pair{seeds[3], QStringLiteral("heic.jpg")}}) {
        SCOPED_TRACE(name.toStdString());
        const auto image = ImageLoader::decode(copy(seed, name), 256);
        ASSERT_TRUE(image);
        EXPECT_EQ(std::max(image->width(), image->height()), 160);
    }
    exercise(copy(seeds[2], QStringLiteral("dng.jpg")));

    // Documents that only other loaders would open are refused, not handed to them.
    const struct {
        const char *name;
        QByteArray bytes;
    } documents[] = {
        {"drawing.jpg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" "
            "height=\"30\"/></svg>"},
        {"netpbm.jpg", "P6\n4 4\n255\n" + QByteArray(48, '\x80')},
        {"matrix.tif", "2 2\n1 2\n3 4\n"},
        {"script.psd", "push graphic-context\nviewbox 0 0 10 10\nfill red\nrectangle 0 0 10 10\n"},
        {"document.heic", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n"},
        {"text.bmp", "just some text"},
    };

    for (const auto &document : documents) {
        SCOPED_TRACE(document.name);
        const QString path = dir.file(QStringLiteral("lies/") + QString::fromLatin1(document.name));
        ASSERT_TRUE(test::writeBytes(path, document.bytes));
        EXPECT_FALSE(ImageLoader::decode(path, 256));
        EXPECT_FALSE(ImageSource::open(path, false));
    }
}

TEST(DecodeRobustness, ThingsThatAreNotFilesAreRefusedWithoutBlocking)
{
    test::TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.file(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString loop = dir.file(QStringLiteral("loop.jpg"));
    ASSERT_EQ(::symlink("loop.jpg", QFile::encodeName(loop).constData()), 0);
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : {fifo, folder, loop, dir.file(QStringLiteral("missing.jpg"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ImageLoader::decode(path, 256));
        EXPECT_FALSE(ThumbnailLoader::desktopThumbnail(path, 256, true));
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

namespace
{

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A grey PNG of the given size whose rows are all zero: a few hundred KB that inflate to width × height
// bytes, which is what a decompression bomb is. rows 0 leaves the image data empty (a header only). One
// bit a pixel makes a picture of hundreds of megapixels cheap to write.
QByteArray greyPng(quint32 width, quint32 height, quint32 rows, int bits = 8)
{
    QByteArray header = bigEndian(width) + bigEndian(height);
    header.append(char(bits));
    header.append("\x00\x00\x00\x00", 4); // grey, no interlace
    const qsizetype rowBytes = (qsizetype(width) * bits + 7) / 8;
    QByteArray raw;
    raw.reserve(qsizetype(rows) * (rowBytes + 1));
    for (quint32 row = 0; row < rows; ++row)
        raw.append(QByteArray(rowBytes + 1, '\0')); // filter byte and the row
    const QByteArray zlib = qCompress(raw, 9).mid(4); // qCompress puts the length first
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", {});
}

} // namespace

TEST(DecodeRobustness, AHeaderClaimingAbsurdPixelsIsRefusedBeforeDecoding)
{
    test::TempDir dir;
    const QString bomb = dir.file(QStringLiteral("bomb.png"));
    // 100,000 × 100,000 in a header and no data: libvips would read it for tens of seconds.
    ASSERT_TRUE(test::writeBytes(bomb, greyPng(100000, 100000, 0)));
    ASSERT_LT(QFileInfo(bomb).size(), 100);
    EXPECT_FALSE(ImageSource::open(bomb, false));
    EXPECT_FALSE(ImageLoader::decode(bomb, 256));
    EXPECT_FALSE(ThumbnailLoader::desktopThumbnail(bomb, 256, true));

    // A photo within the limit, and the neighbour of the refused one, still decodes.
    const QString small = dir.file(QStringLiteral("small.png"));
    ASSERT_TRUE(test::writeBytes(small, greyPng(40, 30, 30)));
    const auto image = ImageLoader::decode(small, 256);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 30));
}

TEST(DecodeRobustness, ADecodeNobodyWantsAnyMoreStops)
{
    test::TempDir dir;
    // 64 megapixels of zeros: a full pass through every row that a cancel must cut short.
    const QString large = dir.file(QStringLiteral("large.png"));
    ASSERT_TRUE(test::writeBytes(large, greyPng(8000, 8000, 8000)));

    auto source = ImageSource::open(large, false);
    ASSERT_TRUE(source);
    int asked = 0;
    // Wanted when it starts, no longer after its first strip. One libvips thread, as the thumbnailer runs:
    // strips already under way on other threads would finish the image before the cancel is seen.
    const auto cancelled = source->thumbnail({.maxPixel = 256, .threads = 1, .cancelled = [&asked] {
                                                  return ++asked > 1;
                                              }});
    EXPECT_FALSE(cancelled);
    EXPECT_GT(asked, 1);

    auto again = ImageSource::open(large, false);
    ASSERT_TRUE(again);
    const auto wanted = again->thumbnail({.maxPixel = 256, .cancelled = [] {
                                              return false;
                                          }});
    ASSERT_TRUE(wanted);
    EXPECT_EQ(wanted->size(), QSize(256, 256));

    // Through the loader's decoder, a set token stops a picture larger than any camera makes; an ordinary
    // photo finishes, so that the cache holds it when the user comes back to it.
    auto token = std::make_shared<CancelFlag>();
    token->cancel();
    const QString beyondCameras = dir.file(QStringLiteral("beyond.png"));
    ASSERT_GT(qint64(20480) * 20000, ImageLoader::kCameraPixels);
    ASSERT_TRUE(test::writeBytes(beyondCameras, greyPng(20480, 20000, 20000, 1)));
    EXPECT_FALSE(ImageLoader::decode(beyondCameras, 256, token));
    const QString ordinary = dir.file(QStringLiteral("ordinary.png"));
    ASSERT_TRUE(test::writeBytes(ordinary, greyPng(4000, 3000, 3000)));
    const auto finished = ImageLoader::decode(ordinary, 256, token);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->size(), QSize(256, 192));
}
