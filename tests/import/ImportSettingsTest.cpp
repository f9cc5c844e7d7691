/*
 * Checks ImportSettings, which reads and writes import options through a Defaults store kept in
 * settings.json. Unset or wrongly typed values read as built-in defaults without writing anything.
 * Setters write back and emit Defaults::changed. planKey joins the settings that shape an import
 * plan with '|', and planKeyChanged fires when one of them changes. Backup locations start as a
 * fresh copy of the send backups, and are stored only once they are first changed.
 */
#include "import/ImportSettings.h"

#include "TestSupport.h"
#include "platform/Defaults.h"
#include "platform/Places.h"
#include "send/SendStore.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorl;
using test::TempDir;

TEST(ImportSettings, FreshSettingsReadTheDefaultsAndWriteNothing)
{
    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    // Each write to the store emits changed, so this count must stay at zero while only defaults
    // are read.
    QSignalSpy writes(&defaults, &Defaults::changed);
    ImportSettings settings(defaults);

    const QString home = Places::home();
    EXPECT_EQ(settings.photoFolder(), home + QStringLiteral("/Pictures/SD Imports"));
    EXPECT_EQ(settings.videoFolder(), home + QStringLiteral("/Movies/SD Imports"));
    EXPECT_TRUE(settings.separateVideos());
    EXPECT_EQ(settings.folderPattern(), QStringLiteral("{YYYY}/{YYYY}-{MM}-{DD}"));
    EXPECT_EQ(settings.namePattern(), QStringLiteral("{NAME}"));
    EXPECT_TRUE(settings.skipImported());
    EXPECT_FALSE(settings.ejectAfter());
    EXPECT_TRUE(settings.openOnCard());
    EXPECT_TRUE(settings.menuBar());
    // The key is photo folder, video folder, separate videos, folder pattern, name pattern and
    // skip imported, in that order.
    EXPECT_EQ(settings.planKey(),
        home + QStringLiteral("/Pictures/SD Imports|") + home
            + QStringLiteral("/Movies/SD Imports|true|{YYYY}/{YYYY}-{MM}-{DD}|{NAME}|true"));
    EXPECT_EQ(writes.count(), 0);
    // Reading defaults does not even create the settings file.
    EXPECT_FALSE(QFile::exists(dir.file("settings.json")));
}

TEST(ImportSettings, StoredValuesOfTheWrongTypeReadAsTheirDefaults)
{
    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    // A text stored where a Boolean is expected falls back to the default, true.
    defaults.setObject(kImportSeparateVideos.key(), QStringLiteral("NO"));
    defaults.setObject(kImportSkipImported.key(), false);
    // An empty text is kept as a valid value and does not revert to the default pattern.
    defaults.setObject(kImportFolderPattern.key(), QString());
    // A number stored for a text setting reads as the default "{NAME}".
    defaults.setObject(kImportNamePattern.key(), 3);
    defaults.setObject(kImportPhotoFolder.key(), QStringLiteral("/data/photos"));
    ImportSettings settings(defaults);

    EXPECT_TRUE(settings.separateVideos()) << "a text is no Boolean";
    EXPECT_FALSE(settings.skipImported());
    EXPECT_EQ(settings.folderPattern(), QString()) << "an empty pattern is a value: no subfolders";
    EXPECT_EQ(settings.namePattern(), QStringLiteral("{NAME}"));
    EXPECT_EQ(settings.photoFolder(), QStringLiteral("/data/photos"));
}

TEST(ImportSettings, WritesAndThePlanKey)
{
    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    ImportSettings settings(defaults);
    // The spies are set up after construction, so any writes made while building the settings are
    // not counted.
    QSignalSpy writes(&defaults, &Defaults::changed);
    QSignalSpy planKeys(&settings, &ImportSettings::planKeyChanged);

    // menuBar is already true by default, so this set must not write.
    settings.setMenuBar(true);
    EXPECT_EQ(writes.count(), 0) << "the tray setting is written only when it changes";
    // Setting ejectAfter to its default value still writes.
    settings.setEjectAfter(false);
    EXPECT_EQ(writes.count(), 1) << "the other settings are written on every set";

    const QString key = settings.planKey();
    settings.setEjectAfter(true);
    settings.setOpenOnCard(false);
    EXPECT_EQ(settings.planKey(), key) << "options outside the plan leave its key alone";
    EXPECT_EQ(planKeys.count(), 0);

    settings.setSeparateVideos(false);
    EXPECT_EQ(settings.videoURL(), settings.photoFolder()) << "videos go with the photos";
    settings.setVideoFolder(QStringLiteral("/data/clips"));
    // Two signals: one from setSeparateVideos and one from setVideoFolder, because the video
    // folder is part of the key in either mode.
    EXPECT_NE(settings.planKey(), key) << "the video folder counts even while videos go with the photos";
    EXPECT_EQ(planKeys.count(), 2);
    settings.setSeparateVideos(true);
    EXPECT_EQ(settings.videoURL(), QStringLiteral("/data/clips"));

    settings.setFolderPattern(QString());
    settings.setNamePattern(QStringLiteral("{YYYY}{MM}{DD}_{NAME}"));
    // Flushes to disk so that a second Defaults on the same path reads the stored values back.
    defaults.flush();
    Defaults reread(dir.file("settings.json"));
    ImportSettings again(reread);
    EXPECT_EQ(again.planKey(), settings.planKey());
    EXPECT_TRUE(again.ejectAfter());
    EXPECT_FALSE(again.openOnCard());
}

TEST(ImportSettings, BackupsStartAsACopyOfTheSendBackupsUntilChanged)
{
    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    // The second location has no name given, so it keeps whatever name forFolder assigns.
    const QList<SendLocation> send = {
        SendLocation::forFolder(dir.file("b1"), QStringLiteral("Drive")), SendLocation::forFolder(dir.file("b2"))};
    saveLocations(defaults, kSendBackups, send);
    kSendBackupEnabled.write(defaults, true);
    kImportBackupEnabled.write(defaults, false); // has no say while the copy is used
    QSignalSpy writes(&defaults, &Defaults::changed);

    ImportSettings first(defaults);
    ASSERT_EQ(first.backups().size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The copy gets new ids but the same name, path and ticked state.
        EXPECT_NE(first.backups()[i].id, send[i].id);
        EXPECT_EQ(first.backups()[i].name, send[i].name);
        EXPECT_EQ(first.backups()[i].path, send[i].path);
        EXPECT_EQ(first.backups()[i].enabled, send[i].enabled);
    }
    EXPECT_TRUE(first.backupEnabled());
    EXPECT_EQ(writes.count(), 0) << "the copy is not stored";
    ImportSettings second(defaults);
    EXPECT_NE(second.backups()[0].id, first.backups()[0].id) << "made afresh at every start";

    kSendBackupEnabled.write(defaults, false);
    EXPECT_FALSE(ImportSettings(defaults).backupEnabled()) << "the copy follows the send switch";

    // The first change stores the list; from then on the send list is not consulted, even when empty.
    QList<SendLocation> changed = second.backups();
    changed[1].enabled = false;
    second.setBackups(changed);
    second.setBackupEnabled(true);
    ImportSettings third(defaults);
    EXPECT_EQ(third.backups(), changed);
    EXPECT_EQ(third.activeBackups(), QList<SendLocation>{changed[0]}) << "unticked locations are left out";
    // An empty list stored here still counts as stored, so the send list written again next is
    // ignored.
    third.setBackups({});
    saveLocations(defaults, kSendBackups, send);
    defaults.remove(kImportBackupEnabled.key());
    ImportSettings fourth(defaults);
    EXPECT_TRUE(fourth.backups().isEmpty());
    EXPECT_FALSE(fourth.backupEnabled()) << "an empty stored list reads as off without a stored switch";
}

TEST(ImportSettings, NoSendBackupsMeansNoImportBackups)
{
    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    // The send switch is on, but there is no send list to copy.
    kSendBackupEnabled.write(defaults, true);
    ImportSettings settings(defaults);
    EXPECT_TRUE(settings.backups().isEmpty());
    EXPECT_FALSE(settings.backupEnabled());
    EXPECT_TRUE(settings.activeBackups().isEmpty());
}
