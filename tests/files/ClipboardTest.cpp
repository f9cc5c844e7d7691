#include "chrome/Toasts.h"
#include "browser/BrowserFixture.h"
#include "chrome/Toasts.h"
#include "files/ImagePasteData.h"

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
        browser().load(dir.path());
        ASSERT_EQ(browser().photos().size(), 3);
    }

    static const QMimeData *clipboard() { return QGuiApplication::clipboard()->mimeData(); }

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
    browser().copyToPasteboard();
    ASSERT_NE(clipboard(), nullptr);
    EXPECT_EQ(paths(clipboard()), photos);
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("image/tiff")));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied 3 photos"));
}

TEST_F(ClipboardTest, OnePhotoAlsoOffersItsPicture)
{
    browser().setSelection(1);
    browser().copyToPasteboard();
    ASSERT_NE(clipboard(), nullptr);
    EXPECT_EQ(paths(clipboard()), QStringList{photos[1]});
    EXPECT_TRUE(clipboard()->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(clipboard()->hasFormat(QStringLiteral("image/tiff")));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied"));

    // A list of one is the single form.
    browser().copyToPasteboard(QStringList{photos[2]});
    EXPECT_TRUE(clipboard()->hasFormat(QStringLiteral("image/png")));
    EXPECT_EQ(paths(clipboard()), QStringList{photos[2]});
}

TEST_F(ClipboardTest, NoCurrentPhotoCopiesNothing)
{
    browser().load(addFolder(QStringLiteral("empty")));
    browser().toasts().setFlagToast(QString());
    browser().copyToPasteboard();
    EXPECT_TRUE(!clipboard() || clipboard()->urls().isEmpty());
    EXPECT_EQ(browser().toasts().flagToast(), QString());
}

TEST_F(ClipboardTest, ThePictureIsDecodedOnceAndOnlyWhenAsked)
{
    int decodes = 0;
    ImagePasteData data(photos[0], [&decodes](const QString &path, int maxPixel) -> std::optional<QImage> {
        ++decodes;
        EXPECT_EQ(maxPixel, 8192);
        return QImage(path).scaled(20, 40); // as if turned upright by its orientation
    });
    EXPECT_EQ(decodes, 0) << "nothing is decoded at copy time";

    const QByteArray png = data.data(QStringLiteral("image/png"));
    const QByteArray tiff = data.data(QStringLiteral("image/tiff"));
    EXPECT_EQ(decodes, 1) << "asking for both decodes once";
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(png, "PNG"));
    EXPECT_EQ(pasted.size(), QSize(20, 40));
    ASSERT_GE(tiff.size(), 4);
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << "a TIFF";

    ImagePasteData broken(photos[0], [](const QString &, int) -> std::optional<QImage> {
        return std::nullopt;
    });
    EXPECT_TRUE(broken.data(QStringLiteral("image/png")).isEmpty()) << "no picture for a photo that won't decode";
    EXPECT_EQ(paths(&broken), QStringList{photos[0]});
}
