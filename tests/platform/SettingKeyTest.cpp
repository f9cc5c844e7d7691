/*
 * Checks typed setting keys against a store kept in a JSON file. A key reads its default when
 * nothing is stored or when the stored value has another type, and written values survive
 * reopening the file.
 */
#include "platform/SettingKey.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

constexpr SettingKey<bool> kFlag{"testFlag", true};
constexpr SettingKey<int> kLimit{"testLimit", 1024};
constexpr SettingKey<double> kAmount{"testAmount", 0.25};
const SettingKey<QString> kSuffix{"testSuffix", QStringLiteral("-export")};

} // namespace

TEST(SettingKey, WrongTypesAndAbsenceReadAsTheDefault)
{
    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));

    EXPECT_TRUE(kFlag.read(store));
    EXPECT_EQ(kLimit.read(store), 1024);
    EXPECT_FALSE(kLimit.stored(store).has_value());

    // Each key gets a value of the wrong type: a string for the bool, a fraction for the int, a
    // bool for the double and a number for the string. Every read below falls back to its default.
    store.setString(kFlag.key(), QStringLiteral("false"));
    store.setNumber(kLimit.key(), 2.5); // a fraction is no integer
    store.setBool(kAmount.key(), false);
    store.setNumber(kSuffix.key(), 3);
    EXPECT_TRUE(kFlag.read(store));
    EXPECT_EQ(kLimit.read(store), 1024);
    EXPECT_DOUBLE_EQ(kAmount.read(store), 0.25);
    EXPECT_EQ(kSuffix.read(store), QStringLiteral("-export"));
}

TEST(SettingKey, WritesAreReadBackAndSurviveAReopen)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    {
        Defaults store(path);
        kFlag.write(store, false);
        kLimit.write(store, 256);
        kAmount.write(store, 0.3);
        kSuffix.write(store, QStringLiteral("-web"));
    }
    // The first store goes out of scope before this one opens the same path, so the reads below
    // come from the file.
    Defaults reopened(path);
    EXPECT_FALSE(kFlag.read(reopened));
    EXPECT_EQ(kLimit.read(reopened), 256);
    EXPECT_DOUBLE_EQ(kAmount.read(reopened), 0.3);
    EXPECT_EQ(kSuffix.read(reopened), QStringLiteral("-web"));
    // Once the key is removed nothing is stored for it, and the read returns the default 1024.
    kLimit.remove(reopened);
    EXPECT_EQ(kLimit.read(reopened), 1024);
}
