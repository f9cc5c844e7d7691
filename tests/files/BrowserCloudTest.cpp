#include "browser/BrowserFixture.h"
#include "browserstate/CloudState.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "files/CloudWatch.h"
#include "platform/CloudFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::writeBytes;

namespace
{

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(test::readBytes(path), QCryptographicHash::Sha256);
}

// A cloud folder of a Dropbox client with three photos, the second of them online-only (as
// `truncate -s 2M` leaves it).
class BrowserCloudTest : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        folder = dir.file(QStringLiteral("Library/CloudStorage/Dropbox/Shoot"));
        for (const char *name : {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"})
            photos.append(add(
                QStringLiteral("Library/CloudStorage/Dropbox/Shoot/") + QLatin1String(name), QByteArray(8192, 'p')));
        ASSERT_TRUE(writeBytes(photos[1], QByteArray()));
        ASSERT_EQ(::truncate(QFile::encodeName(photos[1]).constData(), 2 << 20), 0);
        context().cloud().setActiveTest([] {
            return true;
        });
    }

    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    QString folder;
    QStringList photos;
};

} // namespace

TEST_F(BrowserCloudTest, OpeningTheFolderMarksItsOnlineOnlyPhotoAndStartsThePoll)
{
    context().loader().load(folder);
    EXPECT_EQ(browser().cloud().cloudOnly(), QSet<QString>{photos[1]});
    EXPECT_EQ(browser().cloud().cloudOnlyCount(), 1);
    EXPECT_EQ(browser().cloud().folderState(), FolderCloudState::partial);
    ASSERT_NE(context().cloud().cloudTimer(), nullptr);
    EXPECT_EQ(context().cloud().cloudTimer()->interval(), 3000);

    // A folder outside cloud storage: the set empties and no poll runs.
    const QString plain = add(QStringLiteral("Plain/IMG_9.jpg"));
    context().loader().load(QFileInfo(plain).path());
    EXPECT_TRUE(browser().cloud().cloudOnly().isEmpty());
    EXPECT_EQ(context().cloud().cloudTimer(), nullptr);
    EXPECT_EQ(browser().cloud().folderState(), std::nullopt);
}

TEST_F(BrowserCloudTest, ADownloadShowsItsToastAndTheFetchedPhotoLeavesBothSets)
{
    // The client fills the file, then its download call returns only when the test says so.
    auto finish = std::make_shared<QSemaphore>();
    context().cloudClient().setFetchBackend([finish](const QString &path) {
        const bool written = writeBytes(path, QByteArray(8192, 'd'));
        finish->acquire();
        return written;
    });
    context().loader().load(folder);
    const int before = browser().revision(photos[1]);

    context().cloud().downloadLocally(photos); // only the online-only one is fetched
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Downloading 1 photo from Dropbox…"));
    EXPECT_TRUE(browser().cloud().cloudDownloading().contains(photos[1]));
    // A scan of the folder sees the file filled before the download has returned: the photo is
    // reported fetched once all the same, when the download ends.
    EXPECT_TRUE(waitFor([&] {
        context().cloud().refreshCloudStates();
        return !browser().cloud().cloudOnly().contains(photos[1]);
    }));
    finish->release();
    ASSERT_TRUE(waitFor([&] {
        return browser().cloud().cloudDownloading().isEmpty();
    }));
    EXPECT_FALSE(browser().cloud().cloudOnly().contains(photos[1]));
    EXPECT_EQ(browser().revision(photos[1]), before + 1);
    EXPECT_TRUE(waitFor([&] {
        return context().cloud().runningDownloadQueues() == 0;
    }));
    EXPECT_EQ(browser().revision(photos[1]), before + 1); // its thumbnail is made again once

    // Nothing online-only is left: another request starts nothing and says nothing.
    browser().toasts().show(QString(), 0.9);
    context().cloud().downloadLocally(photos);
    EXPECT_TRUE(browser().toasts().flagToast().isEmpty());
}

// A photo's sidecar comes down with it unless another photo of the folder is the same shot, whatever the
// letter case of their names.
TEST_F(BrowserCloudTest, ASidecarComesDownWithItsPhotoUnlessAnotherPhotoIsTheSameShot)
{
    auto fetched = std::make_shared<QStringList>();
    auto lock = std::make_shared<QMutex>();
    context().cloudClient().setFetchBackend([fetched, lock](const QString &path) {
        QMutexLocker locked(lock.get());
        fetched->append(QFileInfo(path).fileName());
        return writeBytes(path, QByteArray(8192, 'd'));
    });
    const QString sidecar = folder + QStringLiteral("/IMG_2.xmp");

    const struct {
        const char *rule;
        const char *other;
        QStringList expected;
    } rows[] = {
        {"alone: the photo and its sidecar", nullptr, {"IMG_2.jpg", "IMG_2.xmp"}},
        {"the same shot in other letters: the photo only", "img_2.PNG", {"IMG_2.jpg"}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        ASSERT_TRUE(writeBytes(sidecar, QByteArray("<x:xmpmeta/>")));
        if (row.other)
            add(QStringLiteral("Library/CloudStorage/Dropbox/Shoot/") + QLatin1String(row.other));
        context().loader().load(folder);
        waitForLoad();
        // Both go online-only once the folder is read (the loader fetches a sidecar that is online-only then).
        for (const QString &online : {photos[1], sidecar}) {
            ASSERT_TRUE(writeBytes(online, QByteArray()));
            ASSERT_EQ(::truncate(QFile::encodeName(online).constData(), 2 << 20), 0);
        }
        context().cloud().refreshCloudStates();
        ASSERT_TRUE(waitFor([&] {
            return browser().cloud().cloudOnly().contains(photos[1]);
        }));
        fetched->clear();
        context().cloud().downloadLocally({photos[1]});
        ASSERT_TRUE(waitFor([&] {
            return browser().cloud().cloudDownloading().isEmpty() && context().cloud().runningDownloadQueues() == 0;
        }));
        QMutexLocker locked(lock.get());
        EXPECT_EQ(*fetched, row.expected);
    }
}

TEST_F(BrowserCloudTest, AClientThatNeverDeliversIsGivenUp)
{
    auto release = std::make_shared<QSemaphore>(0);
    context().cloudClient().setFetchBackend([release](const QString &) {
        release->acquire();
        return true;
    });
    context().cloudClient().setFetchTimeLimit(std::chrono::milliseconds(300));
    context().loader().load(folder);
    context().cloud().downloadLocally({photos[1]});
    ASSERT_TRUE(waitFor([&] {
        return browser().cloud().cloudDownloading().isEmpty();
    }));
    EXPECT_TRUE(browser().cloud().cloudOnly().contains(photos[1])) << "a failed download leaves the photo online-only";
    release->release();
}

TEST_F(BrowserCloudTest, APhotoFetchedElsewhereIsNoticedByTheNextScan)
{
    context().loader().load(folder);
    drainBackgroundWork(); // the scan the load started
    const int before = browser().revision(photos[1]);
    ASSERT_TRUE(writeBytes(photos[1], QByteArray(8192, 'f'))); // another program fetched it
    context().cloud().refreshCloudStates();
    ASSERT_TRUE(waitFor([&] {
        return browser().cloud().cloudOnly().isEmpty();
    }));
    EXPECT_EQ(browser().revision(photos[1]), before + 1);
    EXPECT_EQ(browser().cloud().folderState(), FolderCloudState::local);
}

TEST_F(BrowserCloudTest, FreeingUpSpaceWithoutAnEvictingClientIsRefusedAndChangesNothing)
{
    context().loader().load(folder);
    drainBackgroundWork();
    QList<QByteArray> sums;
    for (const QString &photo : std::as_const(photos))
        sums.append(sha256(photo));
    QString message, informative;
    shell().freeUpRefused = [&](const QString &m, const QString &i) {
        message = m;
        informative = i;
        return false; // "OK"
    };

    context().cloud().freeUpSpace(browser().allPhotos());
    EXPECT_EQ(message, QStringLiteral("Dropbox didn’t let Quorl free up space"));
    EXPECT_EQ(informative,
        QStringLiteral("Some cloud apps only allow this from the File Manager: select the photos, right-click and "
                       "choose Free Up Space (or “Remove Download”). Quorl keeps its thumbnails either way."));
    for (int i = 0; i < photos.size(); ++i)
        EXPECT_EQ(sha256(photos[i]), sums[i]) << "Quorl never empties a photo itself: " << i;

    // With a client that evicts, the toast counts the photos asked for.
    context().cloudClient().setEvictBackend([](const QString &path) {
        return writeBytes(path, QByteArray()) && ::truncate(QFile::encodeName(path).constData(), 8192) == 0;
    });
    message.clear();
    drainBackgroundWork();
    context().cloud().freeUpSpace({photos[0]});
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Freed up space for 1 photo"));
    ASSERT_TRUE(waitFor([&] {
        return browser().cloud().cloudOnly().contains(photos[0]);
    }));

    // Photos that are all online-only already: nothing at all.
    browser().toasts().show(QString(), 0.9);
    context().cloud().freeUpSpace({photos[0], photos[1]});
    EXPECT_TRUE(browser().toasts().flagToast().isEmpty());
}
