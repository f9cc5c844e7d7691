#include "platform/PhotoFiles.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(PhotoFiles, ANameSplitsAtItsLastDotAndItsShotIgnoresCase)
{
    const struct {
        const char *rule, *path, *base, *extension, *lower, *key, *sidecar;
        bool photo;
    } rows[] = {
        {"a camera's name", "/DCIM/IMG_0042.CR2", "IMG_0042", "CR2", "cr2", "img_0042", "/DCIM/IMG_0042.xmp", true},
        {"a bare name", "IMG.CR3", "IMG", "CR3", "cr3", "img", "IMG.xmp", true},
        {"only the last extension", "/a/a.b.JPG", "a.b", "JPG", "jpg", "a.b", "/a/a.b.xmp", true},
        {"no extension", "/a/README", "README", "", "", "readme", "/a/README.xmp", false},
        {"a hidden name's dot starts no extension, but says its kind",
            "/a/.jpg",
            ".jpg",
            "",
            "jpg",
            ".jpg",
            "/a/.jpg.xmp",
            true},
        {"a hidden photo", "/a/.IMG_1.jpg", ".IMG_1", "jpg", "jpg", ".img_1", "/a/.IMG_1.xmp", true},
        {"a trailing dot leaves none", "/a/IMG_1.", "IMG_1.", "", "", "img_1.", "/a/IMG_1..xmp", false},
        {"a dot in a folder is no extension", "/2024.03/IMG", "IMG", "", "", "img", "/2024.03/IMG.xmp", false},
        {"a sidecar", "Beach.xmp", "Beach", "xmp", "xmp", "beach", "Beach.xmp", false},
        {"letters beyond ASCII", "/a/Ärger.JPG", "Ärger", "JPG", "jpg", "ärger", "/a/Ärger.xmp", true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const PhotoName name(QString::fromUtf8(row.path));
        EXPECT_EQ(name.base(), QString::fromUtf8(row.base));
        EXPECT_EQ(name.extension(), QString::fromUtf8(row.extension));
        EXPECT_EQ(name.lowerExtension(), QString::fromUtf8(row.lower));
        EXPECT_EQ(name.groupKey(), QString::fromUtf8(row.key));
        EXPECT_EQ(name.sidecar(), QString::fromUtf8(row.sidecar));
        EXPECT_EQ(hasImageExtension(name.path()), row.photo);
        // The two parts make the whole name again; the views name the kind the tables read.
        EXPECT_EQ(name.base() + name.dottedExtension(), name.name());
        EXPECT_EQ(name.upperExtension(), name.lowerExtension().toUpper());
    }
}

TEST(PhotoFiles, AHiddenNameOfOneDotSaysItsKindButKeepsItsWholeName)
{
    // Every reader of ".jpg" agrees: a JPEG, to the kind tables and to the views, whose name has no extension
    // to split off when a name or a sidecar is built from it.
    const QString hidden = QStringLiteral("/a/.jpg");
    const PhotoName name(hidden);
    EXPECT_TRUE(hasImageExtension(hidden));
    EXPECT_TRUE(PhotoKind::isRendered(hidden));
    EXPECT_TRUE(PhotoKind::mayHaveTransparency(QStringLiteral("/a/.png")));
    EXPECT_EQ(name.upperExtension(), QStringLiteral("JPG"));
    EXPECT_EQ(name.extension(), QString());
    EXPECT_EQ(name.withBase(name.base() + QStringLiteral(" 2")), QStringLiteral("/a/.jpg 2"));
    EXPECT_EQ(PhotoName::extensionDot(QByteArrayView(".jpg")), -1);
    EXPECT_EQ(PhotoName::extensionDot(QByteArrayView("IMG.")), -1);
    EXPECT_EQ(PhotoName::extensionDot(QByteArrayView("a.b.JPG")), 3);
    // A hidden name of more dots splits at its last one, as any name does.
    EXPECT_EQ(PhotoName(QStringLiteral("/a/.jpg.CR3")).lowerExtension(), QStringLiteral("cr3"));
    // The hash of a key agrees with the key, whatever the letters.
    EXPECT_EQ(PhotoName(QStringLiteral("/a/IMG_1.CR3")).groupKeyHash(),
        PhotoName(QStringLiteral("/b/img_1.jpg")).groupKeyHash());
    EXPECT_EQ(PhotoName(QString::fromUtf8("/a/ÉTÉ.jpg")).groupKeyHash(),
        PhotoName(QString::fromUtf8("/a/été.CR3")).groupKeyHash());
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
