/*
 * Checks that DroppedFiles::localPaths turns dropped URLs into local paths. It keeps file URLs
 * with no host, localhost or this machine's host name, decodes percent escapes and resolves "."
 * and "..". It drops web, sftp, other-host and empty URLs and keeps the input order.
 */
#include "files/DroppedFiles.h"

#include "TestSupport.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace quorl;

TEST(DroppedFiles, OnlyFilesOfThisComputerAreKept)
{
    // The file server, sftp and empty URLs are the ones expected to be left out; every other entry
    // gives one path.
    const QList<QUrl> urls{
        QUrl::fromLocalFile(QStringLiteral("/home/ann/Pictures/a.jpg")),
        QUrl(QStringLiteral("https://example.com/photo.jpg")),
        QUrl(QStringLiteral("file:///home/ann/Pictures/with%20space.jpg")),
        QUrl(QStringLiteral("file://localhost/home/ann/b.jpg")),
        QUrl(QStringLiteral("file://") + QSysInfo::machineHostName() + QStringLiteral("/home/ann/c.jpg")),
        QUrl(QStringLiteral("file://fileserver/share/d.jpg")),
        QUrl(QStringLiteral("sftp://host/home/ann/e.jpg")),
        QUrl(QStringLiteral("file:///home/ann/./Pictures/../f.jpg")),
        QUrl(),
    };
    EXPECT_EQ(DroppedFiles::localPaths(urls),
        (QStringList{QStringLiteral("/home/ann/Pictures/a.jpg"),
            QStringLiteral("/home/ann/Pictures/with space.jpg"),
            QStringLiteral("/home/ann/b.jpg"),
            QStringLiteral("/home/ann/c.jpg"),
            QStringLiteral("/home/ann/f.jpg")}));
}
