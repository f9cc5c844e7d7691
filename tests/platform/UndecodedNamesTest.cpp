/*
 * Checks that photos whose file names are no text can still be found and read. The decoded path
 * alone misses such a file. File operations map the path back to native bytes, taken either from
 * names recorded from a folder listing or from a search of the folder. When two native names
 * decode to one path, the path keeps its plain encoding. File URIs percent-encode the native
 * bytes.
 */
#include "TestSupport.h"
#include "platform/FileOps.h"
#include "platform/ImageMetadata.h"
#include "platform/ImageSource.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quorl;

// A name that is no text reaches Quorl as a path with U+FFFD where its bytes were: every read by that path
// misses the file. Opened by the bytes its folder's listing found, or those its folder holds, it reads as any
// other photo.
TEST(UndecodedNames, APhotoWhoseNameIsNoTextIsReadByItsBytes)
{
    test::TempDir dir;
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::writeImage(plain, 48, 32, Qt::red));
    const QByteArray jpeg = test::readBytes(plain);
    // The folder's native bytes with a trailing slash, the prefix each expected native path below
    // is built on.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';

    const QString listed = test::writeUndecodedFile(dir.path(),
        "BAD\xff\xfe"
        "1.jpg",
        jpeg);
    const QString unlisted = test::writeUndecodedFile(dir.path(),
        "BAD\xff\xfe"
        "2.jpg",
        jpeg);
    // Two names that decode alike: the path stands for neither.
    const QString twice = test::writeUndecodedFile(dir.path(), "DUO\xff.jpg", jpeg);
    // The second name decodes to the same path as the first, which leaves that path standing for
    // neither file.
    ASSERT_EQ(test::writeUndecodedFile(dir.path(), "DUO\xfe.jpg", jpeg), twice);
    for (const QString &path : {listed, unlisted, twice}) {
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(FileOps::isUndecodedName(path)) << qPrintable(path);
    }
    FileOps::keepNativeNames({{listed,
                                  folder
                                      + "BAD\xff\xfe"
                                        "1.jpg"},
        {twice, QByteArray()}});

    EXPECT_EQ(FileOps::nativePath(listed),
        folder
            + "BAD\xff\xfe"
              "1.jpg");
    // nativePath only consults recorded names, so a photo no listing reported keeps its plain
    // encoding. resolvedNativePath also searches the folder.
    EXPECT_EQ(FileOps::nativePath(unlisted), QFile::encodeName(unlisted)) << "no listing told its bytes";
    EXPECT_EQ(FileOps::resolvedNativePath(unlisted),
        folder
            + "BAD\xff\xfe"
              "2.jpg")
        << "its folder holds one such";
    // With two names in the folder that match, neither is chosen, and the result is the plain
    // encoding, which names no file.
    EXPECT_EQ(FileOps::resolvedNativePath(twice), QFile::encodeName(twice));
    EXPECT_EQ(FileOps::nativePath(plain), QFile::encodeName(plain));

    const struct {
        const char *photo;
        QString path;
        bool opens;
    } rows[] = {
        {"named by its listing", listed, true},
        {"found in its folder", unlisted, true},
        {"one of two that decode alike", twice, false},
    };

    // The image decoder and the metadata reader must agree: both open the file through its native
    // bytes, or both fail on the ambiguous path.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.photo);
        const auto source = ImageSource::open(row.path, false);
        ASSERT_EQ(source != nullptr, row.opens);
        const std::optional<ImageProperties> properties = ImageMetadata::read(row.path);
        ASSERT_EQ(properties.has_value(), row.opens);
        if (!row.opens)
            continue;
        EXPECT_EQ(source->pixelSize(), QSize(48, 32));
        // The 48×32 red image keeps its size at a 48-pixel limit, so (24, 16) is its centre and
        // should still read strongly red after JPEG compression.
        const std::optional<QImage> image = source->thumbnail({.maxPixel = 48});
        ASSERT_TRUE(image.has_value());
        const QColor centre = image->pixelColor(24, 16);
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
        EXPECT_EQ(properties->pixelWidth, 48);
        EXPECT_EQ(properties->pixelHeight, 32);
    }
}

TEST(UndecodedNames, AFileUriCarriesTheNamesBytes)
{
    test::TempDir dir;
    const QString bad = test::writeUndecodedFile(dir.path(),
        "BAD\xff\xfe"
        "1.jpg",
        "photo");
    ASSERT_FALSE(bad.isEmpty());
    const QByteArray folderUri = FileOps::fileUri(dir.path());
    ASSERT_TRUE(folderUri.startsWith("file:///"));

    FileOps::keepNativeNames({{bad,
        QFile::encodeName(dir.path())
            + "/BAD\xff\xfe"
              "1.jpg"}});
    // The name's raw bytes appear percent-encoded in the URI, while the folder part matches the
    // folder's own URI.
    EXPECT_EQ(FileOps::fileUri(bad), folderUri + "/BAD%FF%FE1.jpg");
    EXPECT_EQ(FileOps::fileUri(dir.file(QStringLiteral("a b#é.jpg"))), folderUri + "/a%20b%23%C3%A9.jpg");
    EXPECT_EQ(FileOps::fileUri(QStringLiteral("relative.jpg")), QByteArray()) << "only an absolute path has a URI";
}
