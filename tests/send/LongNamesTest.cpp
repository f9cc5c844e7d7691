#include "BrowserFixture.h"
#include "browsing/FolderLoader.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/FileTransfer.h"
#include "platform/Trash.h"
#include "send/Backup.h"
#include "send/Transfers.h"

using namespace quorl;

using LongNames = test::BrowserFixture;

// A photo whose name is near the 255-byte limit: every write Quorl makes next to it or from it goes through
// a temporary whose name must not pass the limit.
TEST_F(LongNames, APhotoWithA250ByteNameCanBeRatedFlaggedCopiedBackedUpAndTrashed)
{
    const QString name = QString(123, u'é') + QStringLiteral(".JPG"); // 250 bytes in UTF-8
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    const QString photo = add(QStringLiteral("Trip/") + name, QByteArray(4000, 'j'));

    EXPECT_TRUE(RatingStore::write(3, photo).has_value());
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), 3);
    EXPECT_TRUE(FileTags::write(photo, {QStringLiteral("Pick")}));

    const QString copies = addFolder(QStringLiteral("Copies"));
    QString error;
    EXPECT_TRUE(FileTransfer::copyFile(photo, copies + QLatin1Char('/') + name, &error)) << error.toStdString();

    context().loader().load(dir.file(QStringLiteral("Trip")));
    drainBackgroundWork();
    test::TempDir location;
    const auto groups = context().transfers().backupGroups({photo});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().size(), 2) << "the photo and its sidecar";
    EXPECT_EQ(Backup::run(groups, location.path(), QStringLiteral("Trip")), (BackupCount{1, 0}));
    EXPECT_EQ(FileTags::read(location.file(QStringLiteral("Trip/") + name)), QStringList{QStringLiteral("Pick")});
    // Into the same folder again under a suffix: the suffixed name still fits.
    EXPECT_EQ(Backup::run(groups, location.path(), QStringLiteral("Trip")), (BackupCount{1, 0}));

    EXPECT_TRUE(Trash::moveToTrash(photo).has_value());
    EXPECT_FALSE(FileOps::entryExists(photo));
}
