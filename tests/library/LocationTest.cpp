#include "library/Location.h"

#include "TestSupport.h"
#include "platform/Places.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Location, HomeStandardFoldersThenVolumesInTableOrder)
{
    // Which mounts are volumes is the mount table's business (VolumeMonitorTest); the list takes them in order.
    // The list is made from names: this user has no Downloads folder, which the sidebar leaves out once a look
    // found it missing (SidebarModelTest).
    const QString home = QDir::homePath();
    for (const char *folder : {"Desktop", "Documents", "Pictures"})
        ASSERT_TRUE(QDir(home).mkpath(QString::fromLatin1(folder)));
    QDir(home + QStringLiteral("/Downloads")).removeRecursively();
    const QList<Location> list =
        Location::build({QStringLiteral("/media/u/CARD"), QStringLiteral("/"), QStringLiteral("/mnt/disk")});
    QStringList titles, urls, standard;
    for (const Location &location : list) {
        titles.append(location.title);
        urls.append(location.url);
        if (location.standard)
            standard.append(location.title);
    }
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
    EXPECT_EQ(standard,
        (QStringList{QStringLiteral("Desktop"),
            QStringLiteral("Documents"),
            QStringLiteral("Downloads"),
            QStringLiteral("Pictures")}));
}
