#include "browsing/ui/FolderDialogs.h"

#include "HeldLooks.h"
#include "TestSupport.h"
#include "platform/Places.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <chrono>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

// A file's contents: a start that is no folder.
bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The panel's patience in the cases that wait it out: a look at a folder that answers takes a moment even on a
// busy machine, one at a sleeping folder takes the whole patience.
constexpr std::chrono::milliseconds kPatience(300);

} // namespace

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

// A panel asked to start in a folder starts there when a look found it, and where the user is otherwise; a folder
// whose disk does not answer is looked at off the UI thread, which goes on turning until the look's time is up.
TEST(FolderDialogs, APanelStartsInItsFolderOnlyOnceALookFoundItThere)
{
    TempDir dir;
    const QString asked = dir.file(QStringLiteral("asked"));
    const QString open = dir.file(QStringLiteral("open"));
    // Each sleeping folder sleeps in one row: a look left waiting in one row answers when it ends.
    const QString asleep = dir.file(QStringLiteral("asleep"));
    const QString alsoAsleep = dir.file(QStringLiteral("alsoAsleep"));
    for (const QString &folder : {asked, open, asleep, alsoAsleep})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(dir.file(QStringLiteral("file"))));
    DiskLooks looks;
    looks.setLimit(std::chrono::milliseconds(300));

    const struct {
        const char *rule;
        QString asked, open, starts;
    } rows[] = {
        {"its own folder", asked, open, asked},
        {"no folder of its own: where the user is", QString(), open, open},
        {"its folder gone: where the user is", dir.file(QStringLiteral("gone")), open, open},
        {"a file where its folder was: where the user is", dir.file(QStringLiteral("file")), open, open},
        {"its folder asleep: where the user is", asleep, open, open},
        {"where the user is asleep too: home", alsoAsleep, alsoAsleep, QDir::homePath()},
    };

    for (const auto &row : rows) {
        const bool sleeps = row.asked == asleep || row.asked == alsoAsleep;
        test::HeldLooks held(looks, sleeps ? row.asked : QString());
        test::TurnsWhileHeld turns(held);
        EXPECT_EQ(lookedPanelStart(looks, row.asked, row.open), row.starts) << row.rule;
        if (sleeps) {
            EXPECT_GT(turns.count(), 0) << row.rule << ": the window answered while the disk slept";
        }
    }
}

// A share asleep costs the user the panel's patience, not the disk looks' whole time limit: the panel starts where
// the user is, or at home, while the looks still wait.
TEST(FolderDialogs, APanelWaitsForASleepingFolderNoLongerThanItsPatience)
{
    TempDir dir;
    // Each sleeping folder sleeps in one row: a look left waiting in one row answers when it ends.
    const QString asleep = dir.file(QStringLiteral("asleep"));
    const QString alsoAsleep = dir.file(QStringLiteral("alsoAsleep"));
    const QString open = dir.file(QStringLiteral("open"));
    for (const QString &folder : {asleep, alsoAsleep, open})
        ASSERT_TRUE(QDir().mkpath(folder));
    // Far longer than the patience: a panel that waited for the look would start in the folder once it woke.
    DiskLooks looks;
    looks.setLimit(std::chrono::minutes(10));

    const struct {
        const char *rule;
        QString asked, open, starts;
    } rows[] = {
        {"its folder asleep: where the user is", asleep, open, open},
        {"where the user is asleep too: home", alsoAsleep, alsoAsleep, QDir::homePath()},
    };

    for (const auto &row : rows) {
        test::HeldLooks held(looks, row.asked, 20000);
        EXPECT_EQ(lookedPanelStart(looks, row.asked, row.open, kPatience), row.starts) << row.rule;
        EXPECT_TRUE(held.holding()) << row.rule << ": the panel's start was settled while the look still waited";
    }
}

// Qt's panel reads the folders it remembers (its last folder, its history, the places of its side bar) on the UI
// thread as it is made: one that did not answer a look within the panel's patience is left out of them, in a file
// of Quorl's own; and the last folder a panel showed is not handed to the next panel made.
TEST(FolderDialogs, APanelNeverReadsARememberedFolderThatDidNotAnswer)
{
    TempDir dir;
    const QString asleep = dir.file(QStringLiteral("asleep"));
    const QString awake = dir.file(QStringLiteral("awake"));
    for (const QString &folder : {asleep, awake})
        ASSERT_TRUE(QDir().mkpath(folder));
    const auto url = [](const QString &folder) {
        return QUrl::fromLocalFile(folder).toString();
    };
    const QString computer = QStringLiteral("file:");
    keepPanelSettingsOwn();
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        EXPECT_EQ(settings.fileName(), Places::config() + QStringLiteral("/QtProject.conf"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        settings.setValue(QStringLiteral("lastVisited"), url(asleep));
        settings.setValue(QStringLiteral("history"), QStringList{url(awake), url(asleep)});
        settings.setValue(QStringLiteral("shortcuts"), QStringList{computer, url(asleep), url(awake)});
    }
    // Far longer than the patience: the looks at the sleeping folder are still on their way when the panel starts.
    DiskLooks looks;
    looks.setLimit(std::chrono::minutes(10));
    {
        test::HeldLooks held(looks, asleep, 20000);
        EXPECT_EQ(lookedPanelStart(looks, awake, QString(), kPatience), awake);
        EXPECT_TRUE(held.holding()) << "the start was settled while the look still waited";
    }
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        EXPECT_EQ(settings.value(QStringLiteral("lastVisited")).toString(), QString());
        EXPECT_EQ(settings.value(QStringLiteral("history")).toStringList(), QStringList{url(awake)});
        EXPECT_EQ(settings.value(QStringLiteral("shortcuts")).toStringList(), (QStringList{computer, url(awake)}));
    }

    // A panel that showed the folder, cancelled: the next panel made does not start in it.
    QTimer cancel;
    cancel.setInterval(10);
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); panel && panel->isVisible())
            panel->reject();
    });
    cancel.start();
    EXPECT_EQ(chooseFolderOrImage(nullptr, asleep), QString());
    cancel.stop();
    const QFileDialog next;
    EXPECT_NE(next.directory().absolutePath(), asleep);
}
