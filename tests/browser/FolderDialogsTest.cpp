#include "browsing/ui/FolderDialogs.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

TEST(FolderDialogs, OpenChoosesAFolderOrAPhoto)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shoot")));
    ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("a.jpg"))));

    const struct {
        const char *rule, *select, *chosen;
    } rows[] = {
        {"a selected folder is chosen, not entered", "shoot", "shoot"},
        {"a photo is chosen", "a.jpg", "a.jpg"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        FolderOrImageDialog dialog;
        dialog.setDirectory(dir.path());
        dialog.selectFile(dir.file(QString::fromUtf8(row.select)));
        QTimer::singleShot(0, &dialog, &FolderOrImageDialog::accept);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosen(), dir.file(QString::fromUtf8(row.chosen)));
    }
    FolderOrImageDialog cancelled;
    QTimer::singleShot(0, &cancelled, &QFileDialog::reject);
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_EQ(cancelled.chosen(), QString());
}

TEST(FolderDialogs, OpenPanelStartsInTheOpenFolderElsePicturesElseHome)
{
    TempDir dir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(pictures.startsWith(QDir::homePath())) << "the test home is not sandboxed";
    const bool hadPictures = QFileInfo(pictures).isDir();

    QDir(pictures).removeRecursively();
    EXPECT_EQ(openPanelStart(dir.path()), dir.path());
    EXPECT_EQ(openPanelStart(QString()), QDir::homePath());
    EXPECT_EQ(openPanelStart(dir.file(QStringLiteral("gone"))), QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(openPanelStart(QString()), pictures);
    EXPECT_EQ(openPanelStart(dir.file(QStringLiteral("gone"))), pictures);
    if (!hadPictures)
        QDir(pictures).removeRecursively();
}
