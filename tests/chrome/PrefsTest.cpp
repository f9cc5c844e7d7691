#include "chrome/Prefs.h"

#include "TestSupport.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Prefs, BooleanGettersReadOnlyAStoredBooleanAndOtherwiseTrue)
{
    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));

    const struct {
        const char *rule;
        QJsonValue stored;
        bool expected;
    } rows[] = {
        {"a missing key reads as true", QJsonValue(QJsonValue::Undefined), true},
        {"a stored false is false", false, false},
        {"a stored true is true", true, true},
        {"a text reads as true, even \"false\"", QStringLiteral("false"), true},
        {"a zero number is no Boolean and reads as true", 0, true},
        {"null reads as true", QJsonValue(QJsonValue::Null), true},
        {"a list reads as true", QJsonArray{false}, true},
        {"an object reads as true", QJsonObject{{QStringLiteral("v"), false}}, true},
    };

    const struct {
        QLatin1StringView key;
        bool (*getter)(const Defaults &);
    } getters[] = {
        {Prefs::kPairRawJpeg, &Prefs::pairRawJpeg},
        {Prefs::kShowHDR, &Prefs::showHDR},
        {Prefs::kEscQuitsFromGrid, &Prefs::escQuits},
    };

    for (const auto &getter : getters) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(getter.key.data()) + ": " + row.rule);
            store.setObject(getter.key, row.stored);
            EXPECT_EQ(getter.getter(store), row.expected);
        }
    }
}

TEST(Prefs, GettersWithoutArgumentReadTheStandardStore)
{
    Defaults &standard = Defaults::standard();
    standard.setBool(Prefs::kShowHDR, false);
    EXPECT_FALSE(Prefs::showHDR());
    standard.setString(Prefs::kShowHDR, QStringLiteral("no"));
    EXPECT_TRUE(Prefs::showHDR());
    standard.remove(Prefs::kShowHDR);
    EXPECT_TRUE(Prefs::showHDR());
}
