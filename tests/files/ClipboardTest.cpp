#include "browser/BrowserFixture.h"
#include "browser/FolderLoader.h"
#include "files/ImagePasteData.h"
#include "files/PhotoClipboard.h"
#include "model/Toasts.h"
#include "platform/Dispatch.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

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
        Dispatch::userInitiated().waitForDone();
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
