#include "platform/PhotoFiles.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(PhotoFiles, ANameSplitsAtItsLastDotAndItsShotIgnoresCase)
{
    const struct {
        const char *rule, *path, *base, *extension, *lower, *key;
    } rows[] = {
        {"a camera's name", "/DCIM/IMG_0042.CR2", "IMG_0042", ".CR2", "cr2", "img_0042"},
        {"only the last extension", "/a/b.tar.JPG", "b.tar", ".JPG", "jpg", "b.tar"},
        {"no extension", "/a/README", "README", "", "", "readme"},
        {"a hidden name's dot starts no extension, but says its kind", "/a/.jpg", ".jpg", "", "jpg", ".jpg"},
        {"a hidden photo", "/a/.IMG_1.jpg", ".IMG_1", ".jpg", "jpg", ".img_1"},
        {"a dot in a folder is no extension", "/2024.03/IMG", "IMG", "", "", "img"},
        {"a bare name", "Beach.xmp", "Beach", ".xmp", "xmp", "beach"},
        {"letters beyond ASCII", "/a/Ärger.JPG", "Ärger", ".JPG", "jpg", "ärger"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = QString::fromUtf8(row.path);
        EXPECT_EQ(baseName(path), QString::fromUtf8(row.base));
        EXPECT_EQ(dottedExtension(path), QString::fromUtf8(row.extension));
        EXPECT_EQ(lowerExtension(path), QString::fromUtf8(row.lower));
        EXPECT_EQ(groupKey(path), QString::fromUtf8(row.key));
    }
}

TEST(PhotoFiles, PhotosOfOneShotShareItWhateverTheirLetters)
{
    const QStringList folder{QStringLiteral("/a/IMG_1.CR3"),
        QStringLiteral("/a/img_1.jpg"),
        QStringLiteral("/a/IMG_2.JPG"),
        QStringLiteral("/a/IMG_2 copy.JPG"),
        QString::fromUtf8("/a/ÉTÉ.jpg"),
        QString::fromUtf8("/a/été.CR3"),
        QString::fromUtf8("/a/Straße.jpg")};

    const struct {
        const char *photo;
        bool shared;
    } rows[] = {
        {"/a/IMG_1.CR3", true},
        {"/a/img_1.jpg", true},
        {"/a/IMG_2.JPG", false},
        {"/a/IMG_2 copy.JPG", false},
        {"/a/ÉTÉ.jpg", true},
        {"/a/été.CR3", true},
        {"/a/Straße.jpg", false},
    };

    // Asked of the whole folder, or only of the photos asked about (a few of a large folder), alike.
    const SharedShots whole(folder);
    for (const auto &row : rows) {
        const QString photo = QString::fromUtf8(row.photo);
        SCOPED_TRACE(row.photo);
        EXPECT_EQ(whole.shared(photo), row.shared);
        EXPECT_EQ(SharedShots(folder, {photo}).shared(photo), row.shared);
    }
}
