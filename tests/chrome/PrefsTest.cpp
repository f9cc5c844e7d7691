/*
 * Checks the preference getters against a Defaults store kept in a throwaway JSON file, plus the
 * two colour conversions colorFromHex and hexString. Each test walks a table whose first column is
 * the rule in words, and that rule is traced so a failing row names itself.
 */
#include "chrome/Prefs.h"

#include "TestSupport.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quorl;

// Only a stored JSON Boolean can turn a flag off; every other stored shape, and a missing key,
// reads as true.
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

    // The key need not match the getter's name: escQuits reads "escQuitsFromGrid".
    const struct {
        QLatin1StringView key;
        bool (*getter)(const Defaults &);
    } getters[] = {
        {QLatin1StringView("pairRawJpeg"), &Prefs::pairRawJpeg},
        {QLatin1StringView("showHDR"), &Prefs::showHDR},
        {QLatin1StringView("escQuitsFromGrid"), &Prefs::escQuits},
    };

    for (const auto &getter : getters) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(getter.key.data()) + ": " + row.rule);
            // One store serves all rows, and each write replaces the previous row's value under
            // the same key. The Undefined row stands for a key that is not there, as its rule text
            // says.
            store.setObject(getter.key, row.stored);
            EXPECT_EQ(getter.getter(store), row.expected);
        }
    }
}

TEST(Prefs, GettersReadTheStoreOfTheStandardFile)
{
    // This writes into the store at the standard path, not a temporary one, and leaves the key
    // removed at the end.
    Defaults standard(Defaults::standardFilePath());
    standard.setBool(QStringLiteral("showHDR"), false);
    EXPECT_FALSE(Prefs::showHDR(standard));
    // "no" is text, not a Boolean, so the flag reads as true again.
    standard.setString(QStringLiteral("showHDR"), QStringLiteral("no"));
    EXPECT_TRUE(Prefs::showHDR(standard));
    standard.remove(QStringLiteral("showHDR"));
    EXPECT_TRUE(Prefs::showHDR(standard));
}

TEST(Prefs, AppearanceFollowsTheSystemUnlessExactlyLightOrDark)
{
    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));

    const struct {
        const char *rule;
        QJsonValue stored;
        Prefs::Appearance expected;
    } rows[] = {
        {"missing follows the system", QJsonValue(QJsonValue::Undefined), Prefs::Appearance::system},
        {"\"system\" follows the system", QStringLiteral("system"), Prefs::Appearance::system},
        {"\"light\" is light", QStringLiteral("light"), Prefs::Appearance::light},
        {"\"dark\" is dark", QStringLiteral("dark"), Prefs::Appearance::dark},
        {"the comparison is case-sensitive", QStringLiteral("Dark"), Prefs::Appearance::system},
        {"blanks are not trimmed", QStringLiteral(" light"), Prefs::Appearance::system},
        {"a Boolean is no appearance", true, Prefs::Appearance::system},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        store.setObject(QStringLiteral("appearance"), row.stored);
        EXPECT_EQ(Prefs::appearance(store), row.expected);
    }
}

// Trimmed text loses one leading number sign. What remains must be six characters, or the default
// accent comes back. Those six are then read as a hex number up to the first non-digit. For
// example, "#12345G" keeps "12345G", the reading stops at G, and the result is 0x012345.
TEST(Prefs, ColorFromHexReadsTheLeadingDigitsOfSixCharacters)
{
    const struct {
        const char *rule;
        QString text;
        QRgb expected;
    } rows[] = {
        {"upper-case text with the number sign", QStringLiteral("#1A9BA8"), 0x1A9BA8},
        {"lower case, a blank in front and a line break behind", QStringLiteral(" \t#1a9ba8\n"), 0x1A9BA8},
        {"the default accent in lower case", QStringLiteral(" #f0603a\n"), 0xF0603A},
        {"six digits without the number sign", QStringLiteral("1A9BA8"), 0x1A9BA8},
        {"five digits give the default accent", QStringLiteral("#12345"), 0xF0603A},
        {"seven digits give the default accent", QStringLiteral("#1234567"), 0xF0603A},
        {"only one number sign is dropped", QStringLiteral("##123456"), 0xF0603A},
        {"empty text gives the default accent", QString(), 0xF0603A},
        {"a lone number sign gives the default accent", QStringLiteral("#"), 0xF0603A},
        {"reading stops at the first non-digit", QStringLiteral("#12345G"), 0x012345},
        {"an 0x prefix is read over", QStringLiteral("0x1234"), 0x001234},
        {"an upper-case 0X prefix too", QStringLiteral("0X12aB"), 0x0012AB},
        {"six characters without a digit give black", QStringLiteral("zzzzzz"), 0x000000},
        {"a blank after the number sign is skipped by the reading", QStringLiteral("# 12345"), 0x012345},
        {"a letter with a combining mark counts as one character", QStringLiteral("#12345e\u0301"), 0x12345E},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Every row, including bad input, must give a valid opaque colour, so the function has no
        // invalid result.
        const QColor color = colorFromHex(row.text);
        EXPECT_TRUE(color.isValid());
        EXPECT_EQ(color.alpha(), 255);
        // rgb() carries alpha in its top byte, so only the low 24 bits are compared.
        EXPECT_EQ(color.rgb() & 0xFFFFFF, row.expected) << std::hex << (color.rgb() & 0xFFFFFF);
    }
}

// hexString writes two upper-case digits per channel and drops alpha. An invalid colour, or one
// outside sRGB, gives the default accent.
TEST(Prefs, HexStringGivesUpperCaseDigitsOrTheDefaultAccent)
{
    const struct {
        const char *rule;
        QColor color;
        const char *expected;
    } rows[] = {
        {"digits are upper case, two each", QColor(10, 11, 12), "#0A0B0C"},
        {"an invalid colour gives the default accent", QColor(), "#F0603A"},
        {"a colour outside sRGB gives the default accent", QColor::fromRgbF(1.2f, 0.2f, 0.2f), "#F0603A"},
        {"a wide colour inside sRGB keeps its value", QColor::fromRgbF(1.0f, 0.0f, 0.0f), "#FF0000"},
        {"other colour models convert to RGB", QColor::fromHsv(0, 255, 255), "#FF0000"},
        {"half a step rounds away from zero", QColor::fromRgbF(0.5f, 0.5f, 0.5f), "#808080"},
        {"opacity is left out", QColor(1, 2, 3, 4), "#010203"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(hexString(row.color), QString::fromLatin1(row.expected));
    }

    // The General page rings the swatch whose text equals the stored one: the conversion must give
    // every preset's text back, and any six-digit text in upper case.
    for (const auto &preset : Prefs::accentPresets()) {
        SCOPED_TRACE(preset.name.toStdString());
        // Lower-casing first shows that reading ignores case and that writing restores the stored
        // upper-case form.
        EXPECT_EQ(hexString(colorFromHex(preset.hex.toLower())), preset.hex);
    }
    for (const char *text : {"#000000", "#FFFFFF", "#7F8081", "#abcdef"}) {
        SCOPED_TRACE(text);
        // "#abcdef" must come back as "#ABCDEF", so mixed-case stored text would not match its
        // swatch by text.
        EXPECT_EQ(hexString(colorFromHex(QString::fromLatin1(text))), QString::fromLatin1(text).toUpper());
    }
}
