/*
 * Tests the send settings: how location lists are decoded from and encoded to JSON, and how
 * SendStore reads and writes its keys through a Defaults file. Cases cover an unreadable list,
 * defaults for the scalar keys, SendLocation's title, connection check and equality, and which
 * backups count as active. Each store is built over a Defaults opened on a settings file in a
 * temporary folder. The settings are rewritten with flush and reread with a fresh Defaults.
 */
#include "send/SendStore.h"

#include "TestSupport.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A fixed UUID lets the encoded text be compared byte for byte. One row reads it in lower case to
// show that case does not matter on reading.
const QString kSomeId = QStringLiteral("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8");

// A settings file holding one location list under "sendDestinations", written by hand as another program
// (or an older Quorl) would.
QString settingsWithDestinations(const test::TempDir &dir, const QString &json)
{
    const QString file = dir.file(QStringLiteral("settings.json"));
    // The list is stored as a JSON string inside the settings object, not as an array. The "other"
    // key gives the file more than the one entry.
    QJsonObject object{{QStringLiteral("sendDestinations"), json}, {QStringLiteral("other"), 1}};
    EXPECT_TRUE(test::writeBytes(file, QJsonDocument(object).toJson()));
    return file;
}

} // namespace

TEST(SendLocationList, ReadsElementsByTheStoredRulesOrFailsAsAWhole)
{
    const struct {
        const char *rule;
        QString json;
        // The rows run through every rule. A count of -1 means decodeLocations returns no value at
        // all, not a shorter list.
        int count; // -1: unreadable
    } rows[] = {
        {"an empty array is an empty list", QStringLiteral("[]"), 0},
        {"all four members",
            QStringLiteral(R"([{"id":"%1","name":"A","path":"\/a","enabled":false}])").arg(kSomeId),
            1},
        {"members in any order, others ignored",
            QStringLiteral(R"([{"enabled":true,"extra":3,"path":"/a","name":"A","id":"%1"}])").arg(kSomeId.toLower()),
            1},
        {"absent id and enabled", QStringLiteral(R"([{"name":"A","path":"/a"}])"), 1},
        {"null id and enabled", QStringLiteral(R"([{"id":null,"name":"A","path":"/a","enabled":null}])"), 1},
        {"second element without name fails the list",
            QStringLiteral(R"([{"name":"A","path":"/a"},{"path":"/b"}])"),
            -1},
        {"a number as name fails", QStringLiteral(R"([{"name":1,"path":"/a"}])"), -1},
        {"a missing path fails", QStringLiteral(R"([{"name":"A"}])"), -1},
        {"an id that is no UUID fails", QStringLiteral(R"([{"id":"abc","name":"A","path":"/a"}])"), -1},
        {"an id in braces is no UUID", QStringLiteral(R"([{"id":"{%1}","name":"A","path":"/a"}])").arg(kSomeId), -1},
        {"a numeric id fails", QStringLiteral(R"([{"id":5,"name":"A","path":"/a"}])"), -1},
        {"enabled as text fails", QStringLiteral(R"([{"name":"A","path":"/a","enabled":"yes"}])"), -1},
        {"an object instead of an array fails", QStringLiteral(R"({"name":"A","path":"/a"})"), -1},
        {"an element that is no object fails", QStringLiteral(R"(["A"])"), -1},
        {"text that is no JSON fails", QStringLiteral("[{"), -1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto list = decodeLocations(row.json.toUtf8());
        // The list decodes exactly when the row expects a count of 0 or more, so one bad element
        // fails the whole list.
        ASSERT_EQ(list.has_value(), row.count >= 0);
        if (list) {
            EXPECT_EQ(list->size(), row.count);
        }
    }

    // Without an id or enabled, an element gets a fresh non-null UUID and counts as enabled.
    const auto defaults = decodeLocations(R"([{"name":"A","path":"/a"}])");
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->first().id.isNull());
    EXPECT_TRUE(defaults->first().enabled);
    const auto again = decodeLocations(R"([{"name":"A","path":"/a"}])");
    EXPECT_NE(again->first().id, defaults->first().id) << "an absent id is new at every read until saved";
}

TEST(SendLocationList, WritesMembersInOrderWithEscapedSlashesAndReadsBack)
{
    SendLocation location{
        QUuid::fromString(kSomeId), QStringLiteral("Ärchiv \"1\""), QStringLiteral("/mnt/a b"), false};
    const QByteArray json = encodeLocations({location});
    // Members are written in the order id, name, path, enabled. The id is upper case without
    // braces, each slash in the path becomes \/, and quotes in the name are escaped.
    EXPECT_EQ(json,
        QByteArray(R"([{"id":"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8","name":"Ärchiv \"1\"",)"
                   R"("path":"\/mnt\/a b","enabled":false}])"));
    const auto back = decodeLocations(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, QList<SendLocation>{location});
}

TEST(SendStore, AnUnreadableListReadsEmptyAndStaysByteIdenticalUntilChanged)
{
    test::TempDir dir;
    // The second element lacks its name, so the whole list is unreadable.
    const QString stored = QStringLiteral(R"([{"name":"A","path":"/a"},{"path":"/b"}])");
    const QString file = settingsWithDestinations(dir, stored);
    const QByteArray before = test::readBytes(file);
    {
        Defaults defaults(file);
        SendStore store(defaults);
        EXPECT_TRUE(store.destinations().isEmpty());
        // Writing another key leaves the stored list's text as it was, not rewritten as an empty
        // list.
        store.setExportQuality(0.9); // another key changes; the list's text does not
        EXPECT_EQ(defaults.string(QStringLiteral("sendDestinations")), stored);
    }
    {
        Defaults defaults(file);
        SendStore store(defaults);
        EXPECT_TRUE(store.destinations().isEmpty());
    }
    // The file is restored first, so the byte comparison below checks only what building a store
    // does.
    test::writeBytes(file, before);
    Defaults defaults(file);
    SendStore store(defaults);
    EXPECT_EQ(test::readBytes(file), before) << "making the store writes nothing";

    store.setDestinations({SendLocation::forFolder(dir.path(), QStringLiteral("Archive"))});
    const QString written = defaults.string(QStringLiteral("sendDestinations")).value_or(QString());
    // A newly saved location has an upper-case UUID, the given name, a non-empty path and enabled
    // true, in that member order.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\[\{"id":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}",)"
                       R"("name":"Archive","path":"[^"]+","enabled":true\}\]$)"));
    EXPECT_TRUE(shape.match(written).hasMatch()) << written.toStdString();

    defaults.flush();
    Defaults reread(file);
    SendStore next(reread);
    // Once the list is flushed and reread, the generated id comes back the same, unlike the fresh
    // ids of an unsaved list.
    EXPECT_EQ(next.destinations(), store.destinations()) << "the id stays once saved";
}

TEST(SendStore, ScalarKeysReadTheirDefaultsAndStoredValues)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("settings.json"));
    {
        Defaults defaults(file);
        SendStore store(defaults);
        // A fresh file gives these defaults: backup off, no last backup, JPEG at 0.85, long edge
        // 0, no folder, metadata kept, and the "-export" suffix.
        EXPECT_FALSE(store.backupEnabled());
        EXPECT_FALSE(store.lastBackup());
        EXPECT_EQ(store.exportFormat(), ExportFormat::jpg);
        EXPECT_DOUBLE_EQ(store.exportQuality(), 0.85);
        EXPECT_EQ(store.exportLongEdge(), 0);
        EXPECT_FALSE(store.exportFolder());
        EXPECT_TRUE(store.exportKeepMetadata());
        EXPECT_EQ(store.exportSuffix(), QStringLiteral("-export"));
    }

    const struct {
        const char *rule;
        QJsonValue stored;
        ExportFormat expected;
    } formats[] = {
        {"upper case is no case", QStringLiteral("JPG"), ExportFormat::jpg},
        {"an unknown format reads as jpg", QStringLiteral("webp"), ExportFormat::jpg},
        {"tiff", QStringLiteral("tiff"), ExportFormat::tiff},
        {"heic", QStringLiteral("heic"), ExportFormat::heic},
        {"a number reads as jpg", 3, ExportFormat::jpg},
    };

    for (const auto &row : formats) {
        SCOPED_TRACE(row.rule);
        Defaults defaults(file);
        defaults.setObject(QStringLiteral("exportFormat"), row.stored);
        SendStore store(defaults);
        EXPECT_EQ(store.exportFormat(), row.expected);
    }

    Defaults defaults(file);
    defaults.setObject(QStringLiteral("exportQuality"), 2.0);
    defaults.setObject(QStringLiteral("exportSuffix"), QString());
    defaults.setObject(QStringLiteral("exportKeepMetadata"), QStringLiteral("no"));
    SendStore store(defaults);
    // A stored 2.0 reads back as 2.0, beyond the 0–1 range of the default 0.85.
    EXPECT_DOUBLE_EQ(store.exportQuality(), 2.0) << "nothing clamps the quality";
    EXPECT_EQ(store.exportSuffix(), QString()) << "an empty ending is kept";
    // A text where a Boolean belongs reads as the default, true.
    EXPECT_TRUE(store.exportKeepMetadata()) << "a text is no Boolean";

    const QDateTime when = QDateTime::fromString(QStringLiteral("2026-01-02T03:04:05.678Z"), Qt::ISODateWithMs);
    store.setLastBackup(when);
    store.setExportFolder(dir.path());
    store.setExportLongEdge(2048);
    defaults.flush();
    {
        Defaults reread(file);
        SendStore next(reread);
        EXPECT_EQ(next.lastBackup(), when);
        EXPECT_EQ(next.exportFolder(), dir.path());
        EXPECT_EQ(next.exportLongEdge(), 2048);
    }
    // Setting these to nullopt removes their keys from the file instead of storing a null value.
    store.setLastBackup(std::nullopt);
    store.setExportFolder(std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("sendLastBackup")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("exportFolder")));
}

TEST(SendLocation, TitleConnectionAndEquality)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("plain"));
    test::writeBytes(file, "x");

    // Rows pair a name and path with the expected title. A blank name of spaces or a tab gives the
    // path's last folder, even with a trailing slash. Any other name, a lone line break included,
    // is shown unchanged.
    const struct {
        const char *rule;
        QString name, path, title;
    } rows[] = {
        {"a name is shown as stored",
            QStringLiteral(" Archive "),
            QStringLiteral("/mnt/x"),
            QStringLiteral(" Archive ")},
        {"three spaces give the folder's name", QStringLiteral("   "), QStringLiteral("/mnt/x"), QStringLiteral("x")},
        {"a tab is blank too", QStringLiteral("\t"), QStringLiteral("/mnt/x"), QStringLiteral("x")},
        {"a trailing slash still names the last folder",
            QString(),
            QStringLiteral("/mnt/Backup/"),
            QStringLiteral("Backup")},
        {"a line break is not blank", QStringLiteral("\n"), QStringLiteral("/mnt/x"), QStringLiteral("\n")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ((SendLocation{QUuid::createUuid(), row.name, row.path, true}.title()), row.title);
    }

    // isConnected is true only for a folder that exists; a plain file or a missing path gives
    // false.
    EXPECT_TRUE(SendLocation::forFolder(dir.path()).isConnected());
    EXPECT_FALSE(SendLocation::forFolder(file).isConnected()) << "a file is no folder";
    EXPECT_FALSE(SendLocation::forFolder(dir.file(QStringLiteral("gone"))).isConnected());

    SendLocation a = SendLocation::forFolder(dir.path(), QStringLiteral("A"));
    SendLocation b = a;
    b.name = QStringLiteral("B");
    // Locations with the same id but different names compare unequal.
    EXPECT_NE(a, b) << "same id, different names";
}

// Whether a location is connected is the worker's to find out (a stat of a sleeping disk can take seconds).
TEST(SendStore, ActiveBackupsAreTheTickedOnesWhileSwitchedOn)
{
    test::TempDir dir;
    Defaults defaults(dir.file(QStringLiteral("settings.json")));
    SendStore store(defaults);
    QDir(dir.path()).mkdir(QStringLiteral("one"));
    QDir(dir.path()).mkdir(QStringLiteral("two"));
    SendLocation two = SendLocation::forFolder(dir.file(QStringLiteral("two")));
    SendLocation off = SendLocation::forFolder(dir.file(QStringLiteral("one")));
    off.enabled = false;
    SendLocation gone = SendLocation::forFolder(dir.file(QStringLiteral("gone")));
    SendLocation one = SendLocation::forFolder(dir.file(QStringLiteral("one")));
    // Only enabled locations count, in stored order, and the missing "gone" folder is one of them.
    // The disabled "off" is left out though its folder is the same as "one"'s.
    store.setBackups({two, off, gone, one});

    EXPECT_TRUE(store.activeBackupLocations().isEmpty()) << "switched off";
    store.setBackupEnabled(true);
    EXPECT_EQ(store.activeBackupLocations(), (QList<SendLocation>{two, gone, one}));
}
