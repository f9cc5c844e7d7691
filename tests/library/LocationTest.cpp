#include "library/Location.h"

#include "TestSupport.h"
#include "platform/Places.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Location, HomeStandardFoldersThenVolumesInTableOrder)
{
    // Which mounts are volumes is the mount table's business (VolumeMonitorTest); the list takes them in order.
    // This user has no Downloads folder: it is left out, not listed as missing.
    const QString home = QDir::homePath();
    for (const char *folder : {"Desktop", "Documents", "Pictures"})
        ASSERT_TRUE(QDir(home).mkpath(QString::fromLatin1(folder)));
    QDir(home + QStringLiteral("/Downloads")).removeRecursively();
    const QList<Location> list =
        Location::build({QStringLiteral("/media/u/CARD"), QStringLiteral("/"), QStringLiteral("/mnt/disk")});
    QStringList titles, urls;
    for (const Location &location : list) {
        titles.append(location.title);
        urls.append(location.url);
    }
    EXPECT_EQ(titles,
        (QStringList{QDir(home).dirName(),
            QStringLiteral("Desktop"),
            QStringLiteral("Documents"),
            QStringLiteral("Pictures"),
            QStringLiteral("CARD"),
            QStringLiteral("disk")}));
    EXPECT_EQ(urls,
        (QStringList{home,
            home + QStringLiteral("/Desktop"),
            home + QStringLiteral("/Documents"),
            home + QStringLiteral("/Pictures"),
            QStringLiteral("/media/u/CARD"),
            QStringLiteral("/mnt/disk")}))
        << "the root is never a volume of its own";
}
