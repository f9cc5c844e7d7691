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

    static bool offersPictures()
    {
        return clipboard() && clipboard()->hasFormat(QStringLiteral("image/png"))
            && clipboard()->hasFormat(QStringLiteral("image/tiff"));
    }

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

TEST_F(ClipboardTest, ThePicturesAreOneUprightDecodeAsPngAndTiff)
{
    int decodes = 0;
    const auto pictures =
        ImagePasteData::render(photos[0], [&decodes](const QString &path, int maxPixel) -> std::optional<QImage> {
            ++decodes;
            EXPECT_EQ(maxPixel, 8192);
            return QImage(path).scaled(20, 40); // as if turned upright by its orientation
        });
    EXPECT_EQ(decodes, 1) << "both pictures come from one decode";
    ASSERT_TRUE(pictures.has_value());
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(pictures->png, "PNG"));
    EXPECT_EQ(pasted.size(), QSize(20, 40));
    ASSERT_GE(pictures->tiff.size(), 4);
    EXPECT_TRUE(pictures->tiff.startsWith("II*") || pictures->tiff.startsWith("MM")) << "a TIFF";

    const ImagePasteData data(photos[0], pictures);
    EXPECT_EQ(paths(&data), QStringList{photos[0]});
    EXPECT_EQ(data.data(QStringLiteral("image/png")), pictures->png);
    EXPECT_EQ(data.data(QStringLiteral("image/tiff")), pictures->tiff);

    const auto broken = ImagePasteData::render(photos[0], [](const QString &, int) -> std::optional<QImage> {
        return std::nullopt;
    });
    EXPECT_FALSE(broken.has_value()) << "no picture for a photo that won't decode";
    const ImagePasteData urlOnly(photos[0]);
    EXPECT_EQ(paths(&urlOnly), QStringList{photos[0]});
    EXPECT_FALSE(urlOnly.hasFormat(QStringLiteral("image/png")));
}
