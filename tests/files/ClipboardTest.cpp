#include "ExifEdit.h"
#include "browser/BrowserFixture.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "files/ImagePasteData.h"
#include "files/PhotoClipboard.h"
#include "files/StripPng.h"
#include "metadata/RatingStore.h"
#include "platform/ImageSource.h"
#include "platform/Lanes.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class ClipboardTest : public test::BrowserFixture
{
protected:
    QStringList photos;

    void SetUp() override
    {
        for (const char *name : {"A.jpg", "B.jpg", "C.jpg"}) {
            const QString path = dir.file(QString::fromUtf8(name));
            ASSERT_TRUE(test::writeImage(path, 40, 20));
            photos.append(path);
        }
        QGuiApplication::clipboard()->clear();
        context().loader().load(dir.path());
        ASSERT_EQ(browser().photos().size(), 3);
    }

    static const QMimeData *clipboard() { return QGuiApplication::clipboard()->mimeData(); }

    static bool offersPictures() { return clipboard() && clipboard()->hasFormat(QStringLiteral("image/png")); }

    // Waits until the pictures being made are done and have reached the clipboard, or were dropped.
    static void settle()
    {
        Lanes::queue(Lane::interactive).waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    static QStringList paths(const QMimeData *data)
    {
        QStringList list;
        for (const QUrl &url : data->urls())
            list.append(url.toLocalFile());
        return list;
    }
};

} // namespace

TEST_F(ClipboardTest, SeveralPhotosGoAsFileUrlsOnly)
{
    browser().setMode(ViewMode::grid);
    browser().setPicked({photos[0], photos[1], photos[2]});
    context().clipboard().copy();
    ASSERT_NE(clipboard(), nullptr);
    EXPECT_EQ(paths(clipboard()), photos);
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("image/tiff")));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 3 photos"));
}

TEST_F(ClipboardTest, OnePhotoAlsoOffersItsPictureOnceItIsMade)
{
    browser().setSelection(1);
    context().clipboard().copy();
    ASSERT_NE(clipboard(), nullptr);
    EXPECT_EQ(paths(clipboard()), QStringList{photos[1]}) << "the file URL goes at once";
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("image/png"))) << "the picture is made on a worker";
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied"));
    QTRY_VERIFY_WITH_TIMEOUT(offersPictures(), 10000);
    EXPECT_EQ(paths(clipboard()), QStringList{photos[1]});
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(clipboard()->data(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(pasted.size(), QSize(40, 20));

    // A list of one is the single form.
    context().clipboard().copy(QStringList{photos[2]});
    EXPECT_EQ(paths(clipboard()), QStringList{photos[2]});
    QTRY_VERIFY_WITH_TIMEOUT(offersPictures(), 10000);
    EXPECT_EQ(paths(clipboard()), QStringList{photos[2]});
}

TEST_F(ClipboardTest, WhatWasCopiedMeanwhileKeepsTheClipboard)
{
    browser().setSelection(0);
    context().clipboard().copy();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
    EXPECT_FALSE(offersPictures());

    // Two copies in a row: only the later photo's pictures land.
    context().clipboard().copy(photos[0]);
    context().clipboard().copy(photos[2]);
    settle();
    EXPECT_EQ(paths(clipboard()), QStringList{photos[2]});
    EXPECT_TRUE(offersPictures());
}

// A photo whose name is not valid text (Latin-1 bytes written by another system) is refused as every write
// refuses it, with a beep and the reason: its decoded path names no file, and neither a URL to it nor its
// picture may reach the clipboard. Beside others, they still go.
TEST_F(ClipboardTest, APhotoWhoseNameIsNotTextIsRefusedWithTheReason)
{
    const QString bad = test::writeUndecodedFile(dir.path(), "BAD\xe9\xff.jpg", test::readBytes(photos[0]));
    ASSERT_TRUE(bad.contains(QChar::ReplacementCharacter));
    context().loader().load(dir.path());
    ASSERT_TRUE(browser().photos().contains(bad));
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
    const int beeps = context().sound().beepCount();

    context().clipboard().copy(bad);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
    EXPECT_FALSE(clipboard()->hasUrls());
    EXPECT_FALSE(offersPictures());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t copy: the name isn’t valid text"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);

    context().clipboard().copy(QStringList{photos[0], bad, photos[2]});
    EXPECT_EQ(paths(clipboard()), (QStringList{photos[0], photos[2]}));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 2 photos · 1 failed: the name isn’t valid text"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);

    QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
    context().clipboard().copy(QStringList{bad, bad});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t copy 2 photos: the name isn’t valid text"));
}

TEST_F(ClipboardTest, NoCurrentPhotoCopiesNothing)
{
    context().loader().load(addFolder(QStringLiteral("empty")));
    browser().toasts().setFlagToast(QString());
    context().clipboard().copy();
    EXPECT_TRUE(!clipboard() || clipboard()->urls().isEmpty());
    EXPECT_EQ(browser().toasts().flagToast(), QString());
}

TEST_F(ClipboardTest, ThePictureIsOneUprightDecodeHeldAsPngOnly)
{
    int decodes = 0;
    const auto png =
        ImagePasteData::render(photos[0], [&decodes](const QString &path, int maxPixel) -> std::optional<QImage> {
            ++decodes;
            EXPECT_EQ(maxPixel, 8192);
            return QImage(path).scaled(20, 40); // as if turned upright by its orientation
        });
    EXPECT_EQ(decodes, 1);
    ASSERT_TRUE(png.has_value());
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(*png, "PNG"));
    EXPECT_EQ(pasted.size(), QSize(20, 40));

    // The copy stays in memory as long as it stays on the clipboard: the URL and one encoded picture.
    const ImagePasteData data(photos[0], png);
    EXPECT_EQ(paths(&data), QStringList{photos[0]});
    EXPECT_EQ(data.data(QStringLiteral("image/png")), *png);
    EXPECT_EQ(data.formats(), (QStringList{QStringLiteral("text/uri-list"), QStringLiteral("image/png")}));

    const auto broken = ImagePasteData::render(photos[0], [](const QString &, int) -> std::optional<QImage> {
        return std::nullopt;
    });
    EXPECT_FALSE(broken.has_value()) << "no picture for a photo that won't decode";
    const ImagePasteData urlOnly(photos[0]);
    EXPECT_EQ(paths(&urlOnly), QStringList{photos[0]});
    EXPECT_FALSE(urlOnly.hasFormat(QStringLiteral("image/png")));
}

TEST(FastPng, EveryPixelComesBackWhateverTheStripsAndChannels)
{
    // Noise, so that every byte and every filtered difference matters; sizes around the strip height and
    // odd widths; thread counts that split into one strip, a few, and more strips than rows allow.
    const struct {
        int width, height, threads;
        bool alpha;
    } rows[] = {
        {1, 1, 0, false},
        {7, 63, 8, false},
        {33, 64, 8, false},
        {101, 200, 3, false},
        {640, 1000, 8, false},
        {640, 1000, 1, false},
        {37, 301, 4, true},
    };

    quint32 seed = 12345;
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " threads " << row.threads
                                        << (row.alpha ? " alpha" : ""));
        QImage image(row.width, row.height, row.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < row.height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < row.width; ++x) {
                seed = seed * 1664525U + 1013904223U;
                line[x] = row.alpha ? seed : (seed | 0xff000000U);
            }
        }
        const QByteArray png = ImagePasteData::fastPng(image, row.threads);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        EXPECT_EQ(back.hasAlphaChannel(), row.alpha);
        const QImage::Format format = row.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(back.convertToFormat(format), image);
    }
    EXPECT_TRUE(ImagePasteData::fastPng(QImage()).isEmpty());
}

TEST(StripPng, StripsMadeInAnyOrderOnAnyThreadGiveEveryPixel)
{
    // Noise rows given by a function, as a decoder or a turn gives them; strips of 7 rows so that many
    // meet at boundaries, made by four threads that take them in a shuffled order.
    const int width = 53, height = 200;
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 99;
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < width * 3; ++i) {
            seed = seed * 1664525U + 1013904223U;
            line[i] = uchar(seed >> 24);
        }
    }
    for (const bool gathered : {false, true}) {
        SCOPED_TRACE(gathered ? "rows copied into scratch" : "rows where they lie");
        StripPng png(width, height, 3, 7);
        std::vector<int> order(size_t(png.strips()));
        for (int i = 0; i < png.strips(); ++i)
            order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        std::atomic<int> next = 0;
        std::atomic<bool> allEncoded = true;
        const StripPng::Row row = [&image, gathered](int y, unsigned char *scratch) -> const unsigned char * {
            if (!gathered)
                return image.constScanLine(y);
            std::copy_n(image.constScanLine(y), width * 3, scratch);
            return scratch;
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = next++; i < png.strips(); i = next++) {
                    if (!png.encode(order[size_t(i)], row))
                        allEncoded = false;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_TRUE(allEncoded);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png.finish(), "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), image);
    }

    // A strip left out leaves no picture.
    StripPng partial(width, height, 3, 100);
    ASSERT_EQ(partial.strips(), 2);
    ASSERT_TRUE(partial.encode(1, [&image](int y, unsigned char *) {
        return image.constScanLine(y);
    }));
    EXPECT_TRUE(partial.finish().isEmpty());
}

namespace
{

// A picture whose four quarters differ, so that every turn and mirror shows.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 240, 240));
    return image;
}

// The colours at the centres of the quarters, each channel rounded to tens against the JPEG's noise.
QList<QRgb> quarterColours(const QImage &image)
{
    QList<QRgb> colours;
    for (const QPoint &at : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
        const QRgb pixel = image.pixel(image.width() * at.x() / 4, image.height() * at.y() / 4);
        colours.append(qRgb(qRed(pixel) / 10 * 10, qGreen(pixel) / 10 * 10, qBlue(pixel) / 10 * 10));
    }
    return colours;
}

} // namespace

TEST(ImagePasteData, ThePictureIsUprightForEveryOrientationWhicheverWayItIsMade)
{
    test::TempDir dir;
    const QImage stored = quarters(320, 200);
    QImage profiled = stored;
    profiled.setColorSpace(QColorSpace::SRgb);

    // A JPEG streamed while it decodes; one with a colour profile and one wider than the picture may be,
    // decoded whole (converted, shrunk).
    const struct {
        const char *name;
        QImage image;
        const char *format;
        QSize picture;
    } files[] = {
        {"photo.jpg", stored, "JPEG", QSize(320, 200)},
        {"profiled.jpg", profiled, "JPEG", QSize(320, 200)},
        {"wide.jpg", quarters(9000, 60), "JPEG", QSize(8192, 55)},
    };

    for (const auto &file : files) {
        const QString path = dir.file(QString::fromUtf8(file.name));
        ASSERT_TRUE(file.image.save(path, file.format, 95));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << file.name << " orientation " << orientation);
            test::editExif(path, [orientation](Exiv2::ExifData &exif) {
                exif["Exif.Image.Orientation"] = uint16_t(orientation);
            });
            const std::optional<QByteArray> png = ImagePasteData::render(path);
            ASSERT_TRUE(png.has_value());
            QImage pasted;
            ASSERT_TRUE(pasted.loadFromData(*png, "PNG"));
            const QImage upright = orientedImage(file.image, orientation);
            const bool turned = orientation >= 5;
            EXPECT_EQ(pasted.size(), turned ? file.picture.transposed() : file.picture);
            EXPECT_EQ(quarterColours(pasted), quarterColours(upright));
        }
    }

    // A turn kept in the sidecar wins over the file's own orientation.
    const QString photo = dir.file(QStringLiteral("photo.jpg"));
    test::editExif(photo, [](Exiv2::ExifData &exif) {
        exif["Exif.Image.Orientation"] = uint16_t(1);
    });
    ASSERT_TRUE(RatingStore::writeOrientation(6, photo));
    const std::optional<QByteArray> png = ImagePasteData::render(photo);
    ASSERT_TRUE(png.has_value());
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(*png, "PNG"));
    EXPECT_EQ(quarterColours(pasted), quarterColours(orientedImage(stored, 6)));

    // A file that breaks off inside its pixels or is no picture gives none.
    QFile whole(photo);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("header.jpg")), bytes.left(400)));
    EXPECT_FALSE(ImagePasteData::render(dir.file(QStringLiteral("header.jpg"))).has_value());
    ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("text.jpg")), "not a picture"));
    EXPECT_FALSE(ImagePasteData::render(dir.file(QStringLiteral("text.jpg"))).has_value());
}
