/*
 * Checks FileTags against the raw "user.xdg.tags" extended attribute: reading a value set directly
 * with setxattr, writing names back comma-separated, parsing and formatting the raw bytes, and
 * failing on a missing file.
 */
#include "platform/FileTags.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace quorl;

namespace
{

// Reads the attribute directly rather than through FileTags, so tests compare against the bytes on
// disk; no attribute, an error or a value longer than the 256-byte buffer all give an empty array.
QByteArray rawAttribute(const QString &path)
{
    char buffer[256] = {};
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, int(n));
}

} // namespace

TEST(FileTags, WritingKeepsOtherTagsInTheFileManagersForm)
{
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeImage(photo));
    ASSERT_EQ(::setxattr(QFile::encodeName(photo).constData(), "user.xdg.tags", "Blue", 4, 0), 0);

    auto tags = FileTags::read(photo);
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, QStringList{QStringLiteral("Blue")});
    tags->append(QStringLiteral("Pick"));
    ASSERT_TRUE(FileTags::write(photo, *tags));
    // The appended name follows the existing one after a comma with no space: "Blue" plus "Pick"
    // gives "Blue,Pick".
    EXPECT_EQ(rawAttribute(photo), QByteArray("Blue,Pick"));

    ASSERT_TRUE(FileTags::write(photo, {}));
    // After writing an empty list, read gives an empty list, not nullopt.
    EXPECT_EQ(FileTags::read(photo), QStringList());
    // Clearing tags that are already clear is no failure.
    EXPECT_TRUE(FileTags::write(photo, {}));
}

TEST(FileTags, ParseAndFormat)
{
    const struct {
        const char *rule;
        QByteArray raw;
        QStringList tags;
    } rows[] = {
        {"comma-separated names in order", "Pick,Blue", {QStringLiteral("Pick"), QStringLiteral("Blue")}},
        {"empty names are dropped", ",Pick,,", {QStringLiteral("Pick")}},
        {"non-ASCII names survive", "Fotos \xc3\xa4", {QStringLiteral("Fotos ä")}},
        {"empty value has no tags", "", {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(FileTags::parse(row.raw), row.tags);
    }
    // format drops the empty QString in the middle, just as parse drops empty names.
    EXPECT_EQ(
        FileTags::format({QStringLiteral("Blue"), QString(), QStringLiteral("Reject")}), QByteArray("Blue,Reject"));
}

TEST(FileTags, MissingFileIsAFailureValue)
{
    test::TempDir dir;
    int code = 0;
    // A missing file gives nullopt, unlike a file without tags, which gives an empty list.
    EXPECT_EQ(FileTags::read(dir.file(QStringLiteral("gone.jpg"))), std::nullopt);
    // write reports the failure by returning false and through the code written to its out
    // pointer.
    EXPECT_FALSE(FileTags::write(dir.file(QStringLiteral("gone.jpg")), {QStringLiteral("Pick")}, &code));
    EXPECT_NE(code, 0);
}
