#include "library/Location.h"

#include "TestSupport.h"
#include "platform/Places.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Location, HomeStandardFoldersThenVolumesInTableOrder)
{
    // Which mounts are volumes is the mount table's business (VolumeMonitorTest); the list takes them in order.
    const QList<Location> list =
        Location::build({QStringLiteral("/media/u/CARD"), QStringLiteral("/"), QStringLiteral("/mnt/disk")});
    QStringList titles, urls;
    for (const Location &location : list) {
        titles.append(location.title);
        urls.append(location.url);
    }
    const QString home = QDir::homePath();
    EXPECT_EQ(titles,
        (QStringList{QDir(home).dirName(),
            QStringLiteral("Desktop"),
            QStringLiteral("Documents"),
            QStringLiteral("Downloads"),
            QStringLiteral("Pictures"),
            QStringLiteral("CARD"),
            QStringLiteral("disk")}));
    EXPECT_EQ(urls,
        (QStringList{home,
            home + QStringLiteral("/Desktop"),
            home + QStringLiteral("/Documents"),
            home + QStringLiteral("/Downloads"),
            home + QStringLiteral("/Pictures"),
            QStringLiteral("/media/u/CARD"),
            QStringLiteral("/mnt/disk")}))
        << "the root is never a volume of its own";
}
