// What the user asked for just before quitting is on disk before the process ends, and the folder of the last
// run is read off the UI thread: the application as main() builds it, keys as the keyboard delivers them, and
// the end main() gives it.
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "metadata/SidecarWriter.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "widgets/FlagToast.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A sidecar as another tool writes it: its own layout, and a rating text Quorl never writes.
QByteArray foreignSidecar(int rating)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Other 1.0\">\n"
                          "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "    <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                          "        xmp:Rating=\"%1.0\"/>\n  </rdf:RDF>\n</x:xmpmeta>\n")
        .arg(rating)
        .toUtf8();
}

class QuitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        own.answers.eventLoopEnd = [this] {
            ++quits;
        };
    }

    void TearDown() override { own.restart(); }

    // Photos IMG_0…, every other one with a sidecar of another tool; returns what the folder holds.
    QHash<QString, QByteArray> makePhotos(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("IMG_%1").arg(i, 3, 10, QLatin1Char('0'));
            EXPECT_TRUE(writeImage(dir.file(name + QStringLiteral(".jpg"))));
            if (i % 2 == 0) {
                EXPECT_TRUE(writeBytes(dir.file(name + QStringLiteral(".xmp")), foreignSidecar(1 + i % 5)));
            }
        }
        QHash<QString, QByteArray> held;
        for (const QString &name : entries(dir.path()))
            held.insert(name, readBytes(dir.file(name)));
        return held;
    }

    // The disk under the photos stops answering: the photo files' writes wait behind this one until asleep is
    // released. It wakes by itself after a while, so that a quit or exit that waits for it without end fails here
    // rather than hanging; holding stays true until it woke.
    struct SleepingDisk {
        std::shared_ptr<QSemaphore> asleep = std::make_shared<QSemaphore>();
        std::shared_ptr<std::atomic<bool>> holding = std::make_shared<std::atomic<bool>>(true);
    };

    SleepingDisk putPhotoFilesToSleep()
    {
        SleepingDisk disk;
        own.context().lanes().queue(Lane::photoFiles).async([asleep = disk.asleep, holding = disk.holding] {
            asleep->tryAcquire(1, 15000);
            *holding = false;
        });
        return disk;
    }

    // Starts with the folder as the last run left it, and waits until it is shown in the active window.
    void launchOnFolder()
    {
        BrowserSettings::kLastFolder.write(own.defaults(), dir.path());
        own.application().finishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowActive(own.mainWindow()));
        QTRY_COMPARE(own.context().browser().folder(), dir.path());
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressInFocusWindow(key, modifiers); }

    // Ctrl+Q ends the event loop.
    void quit()
    {
        press(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits, 1);
    }

    // Then main() ends, and the application with it. Whatever still runs on the queues afterwards is waited
    // for too, so that only what was never carried out can be missing.
    void end()
    {
        own.restart();
        Lanes().queue(Lane::photoFiles).waitForDone();
        Lanes().queue(Lane::departures).waitForDone();
    }

    void expectFolderHolds(const QHash<QString, QByteArray> &held)
    {
        QStringList names = held.keys();
        names.sort();
        EXPECT_EQ(entries(dir.path()), names);
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            EXPECT_EQ(readBytes(dir.file(it.key())), it.value()) << it.key().toStdString();
    }

    TempDir dir;
    OwnApplication own;
    int quits = 0;
};

} // namespace

// Ctrl+A, 4, Ctrl+Z, Ctrl+Q before the disk has written one rating: the undo waits for the ratings it takes
// back, and still runs, with its own writes, before the application is gone.
TEST_F(QuitTest, AnUndoOfRatingsPressedJustBeforeQuittingReachesTheDisk)
{
    const QHash<QString, QByteArray> held = makePhotos(24);
    launchOnFolder();
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_4);
        EXPECT_EQ(own.context().browser().rating(own.context().browser().current()), 4);
        press(Qt::Key_Z, Qt::ControlModifier);
        quit();
    }
    end();
    expectFolderHolds(held);
}

// Ctrl+A, 4, Ctrl+Z, and the display goes away before the disk has written one rating (a session that ends, a
// remote display that drops): the process ends in exit() without another turn of the event loop, so only what
// was queued for the disk is written. The undo shows at its key and queues its writes there, behind the rating's.
TEST_F(QuitTest, AnUndoPressedJustBeforeTheDisplayGoesReachesTheDisk)
{
    const QHash<QString, QByteArray> held = makePhotos(24);
    launchOnFolder();
    Browser &browser = own.context().browser();
    const int was = browser.rating(browser.current());
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_4);
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(browser.toasts().flagToast(), QStringLiteral("Undo Rating · 24 Photos"));
        EXPECT_EQ(browser.rating(browser.current()), was);
        EXPECT_EQ(browser.undoHistory().redoTitle(), QStringLiteral("Redo Rating · 24 Photos"));
    }
    // What exit() waits for, and nothing else.
    Lanes::finish();
    expectFolderHolds(held);
}

// Ctrl+A, Delete, Ctrl+Z, Ctrl+Q before the moves ran: every photo and sidecar is back in the folder, and the
// Trash keeps no record of them.
TEST_F(QuitTest, AnUndoOfTheTrashPressedJustBeforeQuittingBringsEveryFileBack)
{
    const QHash<QString, QByteArray> held = makePhotos(24);
    const QString info = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/info");
    const QStringList infosBefore = entries(info);
    launchOnFolder();
    {
        QueueGate gate(Lanes().queue(Lane::departures));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        EXPECT_TRUE(own.context().browser().allPhotos().isEmpty());
        press(Qt::Key_Z, Qt::ControlModifier);
        quit();
    }
    end();
    expectFolderHolds(held);
    EXPECT_EQ(entries(info), infosBefore) << "no .trashinfo stays behind";
}

// A redo waits as an undo does: 2 given and written, then 3, undo, redo, undo and quit before the disk wrote
// the 3 leaves the 2.
TEST_F(QuitTest, AnUndoAndRedoPressedJustBeforeQuittingReachDiskInOrder)
{
    makePhotos(6);
    launchOnFolder();
    const QString photo = own.context().browser().current();
    press(Qt::Key_2);
    Dispatch::settle();
    ASSERT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), 2);
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        press(Qt::Key_Left); // back to the photo auto-advance left
        ASSERT_EQ(own.context().browser().current(), photo);
        press(Qt::Key_3);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        quit();
    }
    end();
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), 2);
}

// Ctrl+Shift+N, a name, Ctrl+Z and Ctrl+Q while the file queue is still busy: the folder is made and goes to
// the Trash again before the application is gone.
TEST_F(QuitTest, ANewFolderTakenBackJustBeforeQuittingIsNotLeftBehind)
{
    const QHash<QString, QByteArray> held = makePhotos(4);
    int named = 0;
    own.answers.name = [&named](const NameRequest &) {
        ++named;
        return std::optional<QString>(QStringLiteral("Keepers"));
    };
    launchOnFolder();
    {
        QueueGate gate(Lanes().queue(Lane::departures));
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        quit();
    }
    end();
    EXPECT_EQ(named, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Keepers"))));
    EXPECT_TRUE(QFileInfo(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/Keepers")).isDir());
    expectFolderHolds(held);
}

// The session ends (SIGTERM) just after Ctrl+A, 4, Ctrl+Z, before the disk has written one rating: Quorl ends
// as after Ctrl+Q, and the undo still reaches the disk.
TEST_F(QuitTest, AnUndoPressedJustBeforeTheSessionEndsReachesTheDisk)
{
    const QHash<QString, QByteArray> held = makePhotos(24);
    launchOnFolder();
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_4);
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        QTRY_COMPARE(quits, 1);
    }
    end();
    expectFolderHolds(held);
}

// Another process holds the settings file when the info panel is turned off, and still at the end: the change is
// in the file once Quorl has quit, and nothing is told, as nothing was lost.
TEST_F(QuitTest, ASettingChangedWhileAnotherProcessHoldsTheFileIsWrittenAtQuit)
{
    own.defaultsTiming.heldWaitMs = 300; // the store gives up on the holder sooner, as it would after 5 s
    QStringList alerts;
    own.answers.alerts = [&alerts](const QString &message, const QString &) {
        alerts << message;
    };
    const QString settings = own.defaults().filePath();
    own.application().finishLaunching();
    ASSERT_TRUE(QTest::qWaitForWindowActive(own.mainWindow()));
    Dispatch::settle();
    std::optional<AnotherWriter> writer(std::in_place, settings);
    ASSERT_TRUE(writer->holding());
    const bool shown = own.context().browser().panels().showInfo();
    press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(own.context().browser().panels().showInfo(), !shown);
    QTRY_VERIFY_WITH_TIMEOUT(!own.defaults().lastWriteSucceeded(), 3 * FileOps::kHeldWaitMs);
    quit();
    end();
    EXPECT_EQ(BrowserSettings::kShowInfo.read(Defaults(settings)), !shown);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char(' ')).toStdString();
}

// A settings file that cannot be written is told once while Quorl runs, as the changes are kept, and again at
// quit, when they are lost.
TEST_F(QuitTest, ASettingsFileThatCannotBeWrittenIsToldAndAgainAtQuit)
{
    QStringList alerts;
    own.answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts << message + QLatin1Char(' ') + informative;
    };
    const QString settings = own.defaults().filePath();
    own.application().finishLaunching();
    ASSERT_TRUE(QTest::qWaitForWindowActive(own.mainWindow()));
    Dispatch::settle();
    // A folder standing where the file must go makes every write fail, even for root. The launch's own write of
    // the file may land first: the file gives way to the folder.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile::remove(settings);
        return QDir().mkpath(settings + QStringLiteral("/inside"));
    }));
    press(Qt::Key_I, Qt::ControlModifier);
    QTRY_COMPARE(alerts.size(), 1);
    EXPECT_TRUE(alerts.value(0).startsWith(QStringLiteral("Couldn’t save settings "))) << alerts.value(0).toStdString();
    EXPECT_TRUE(alerts.value(0).contains(QStringLiteral("changes are kept")));
    press(Qt::Key_I, Qt::ControlModifier);
    quit();
    // As main() ends the run: the work finished, then the application taken down.
    own.application().finishWork();
    end();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.value(1).contains(QStringLiteral("are lost"))) << alerts.value(1).toStdString();
}

// P, then Ctrl+Q while the disk under the photo stopped answering (its writes are held and take no CPU): the quit
// waits for the write only while it shows a sign of going on, then tells which photo's flag was not written and
// ends, the window still there to say it. Ended by a signal (the session's end), nobody may be there to answer:
// it ends as soon, and says so only on the standard error.
TEST_F(QuitTest, AWriteThatNeverReturnsIsNamedAndTheQuitEndsWithoutIt)
{
    own.options.quitQuietLimit = std::chrono::milliseconds(300);
    QStringList alerts;
    own.answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts.append(message + QLatin1Char('\n') + informative);
    };
    makePhotos(4);

    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "the session ends" : "Ctrl+Q");
        alerts.clear();
        quits = 0;
        launchOnFolder();
        const QString photo = own.context().browser().current();
        const auto [asleep, holding] = putPhotoFilesToSleep();
        press(Qt::Key_P);
        if (bySignal) {
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
            QTRY_COMPARE(quits, 1);
        } else {
            quit();
        }
        own.application().finishWork();
        EXPECT_TRUE(*holding) << "the quit did not wait for the disk to answer";
        if (bySignal) {
            EXPECT_TRUE(alerts.isEmpty());
        } else {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("Some changes couldn\u2019t be saved")))
                << alerts.first().toStdString();
            EXPECT_TRUE(alerts.first().contains(QStringLiteral("Flags: ") + QFileInfo(photo).fileName()))
                << alerts.first().toStdString();
            // Said while Quorl is on screen, of writes that may still land.
            EXPECT_TRUE(alerts.first().contains(QStringLiteral("may still be written when the disk answers")))
                << alerts.first().toStdString();
            EXPECT_FALSE(alerts.first().contains(QStringLiteral("Quorl quit "))) << alerts.first().toStdString();
        }

        // Only once: the end does not wait, or tell, again.
        own.application().finishWork();
        EXPECT_LE(alerts.size(), 1);
        EXPECT_TRUE(*holding);
        asleep->release();
        end();
    }
}

// P while the disk under the photo stopped answering, and then the display goes: Qt ends the process in exit()
// without coming back to main(). exit() waits for the write only while it shows a sign of going on, as the quit
// does, and names the photo whose flag was not written on the standard error, the only place left to say it.
TEST_F(QuitTest, AWriteThatNeverReturnsWhenTheDisplayGoesIsNamedAndTheExitEndsWithoutIt)
{
    own.options.quitQuietLimit = std::chrono::milliseconds(300);
    makePhotos(4);
    launchOnFolder();
    const QString photo = own.context().browser().current();
    const auto [asleep, holding] = putPhotoFilesToSleep();
    press(Qt::Key_P);

    testing::internal::CaptureStderr();
    Lanes::finish(); // what exit() waits for
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(*holding) << "exit() waited for the disk to answer";
    EXPECT_TRUE(said.contains(QStringLiteral("Some changes couldn\u2019t be saved"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Flags: ") + QFileInfo(photo).fileName())) << said.toStdString();
    asleep->release();
    end();
}

// A long queue that goes on (a bulk rating's thousands of sidecars, here writes a step at a time for many quiet
// limits) is waited for however long it takes, and the rating and its undo asked behind it reach the disk: the
// limit is on a write that shows no sign of going on, never on the total.
TEST_F(QuitTest, ALongQueueThatGoesOnIsWaitedForWithTheUndoBehindIt)
{
    // Fifty times the writer's step below, so that a writer a busy machine leaves without a processor for a
    // while is never taken for a silent one; the writer goes on for twice that, a limit on the total would give
    // it up halfway.
    const std::chrono::milliseconds quiet(1000);
    own.options.quitQuietLimit = quiet;
    QStringList alerts;
    own.answers.alerts = [&alerts](const QString &message, const QString &informative) {
        alerts.append(message + QLatin1Char('\n') + informative);
    };
    const QHash<QString, QByteArray> held = makePhotos(6);
    launchOnFolder();
    TempDir elsewhere;
    const QString step = elsewhere.file(QStringLiteral("step"));
    auto steps = std::make_shared<std::atomic<int>>(0);
    own.context().lanes().queue(Lane::photoFiles).async([step, steps, quiet] {
        QElapsedTimer going;
        going.start();
        for (int i = 0; going.elapsed() < 2 * quiet.count(); ++i) {
            writeBytes(step, QByteArray::number(i));
            *steps = i;
            QThread::msleep(20);
        }
    });
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_4);
    press(Qt::Key_Z, Qt::ControlModifier);
    quit();
    own.application().finishWork();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readBytes(step), QByteArray::number(steps->load())) << "the writer was given up on";
    expectFolderHolds(held);
    end();
}

// The folder of the last run is listed on a worker: the window is there before the folder, which lands in it.
TEST_F(QuitTest, TheLastFolderIsListedOnAWorkerAndLandsInTheShownWindow)
{
    makePhotos(4);
    BrowserSettings::kLastFolder.write(own.defaults(), dir.path());
    {
        // The listing waits for the moves asked before it: held, it cannot have run on the UI thread.
        QueueGate gate(Lanes().queue(Lane::departures));
        Application &application = own.application();
        EXPECT_TRUE(application.context().opener().isOpening());
        EXPECT_TRUE(application.context().browser().folder().isEmpty());
        application.finishLaunching();
        EXPECT_TRUE(own.mainWindow()->isVisible());
    }
    QTRY_COMPARE(own.context().browser().folder(), dir.path());
    EXPECT_EQ(own.context().browser().allPhotos().size(), 4);
}

// A quit that waits for writes says so in the window at once, in the toast a screen reader is told, with a count
// of what it saves that follows the writes: a rating of every photo, behind work that holds the photo files' queue
// until the window has said it, and before work that holds it until the count has moved.
TEST_F(QuitTest, TheQuitSaysWhatItSavesWithACountThatMoves)
{
    makePhotos(40);
    launchOnFolder();
    Browser &browser = own.context().browser();
    const auto *toast = own.mainWindow()->findChild<FlagToast *>();
    ASSERT_NE(toast, nullptr);
    WorkQueue &queue = own.context().lanes().queue(Lane::photoFiles);
    auto first = std::make_shared<QSemaphore>();
    auto last = std::make_shared<QSemaphore>();
    queue.async([first] {
        first->tryAcquire(1, 20000);
    });
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_3);
    queue.async([last] {
        last->tryAcquire(1, 20000);
    });
    const QString begun = QStringLiteral("Saving 0 of 40 ratings\u2026");
    const QString ended = QStringLiteral("Saving 40 of 40 ratings\u2026");
    QStringList said;
    QStringList read;
    QObject::connect(&browser.toasts(), &Toasts::flagToastChanged, toast, [&] {
        const QString text = browser.toasts().flagToast();
        said.append(text);
        read.append(toast->accessibleName());
        EXPECT_EQ(toast->opacity(), 1.0) << "on screen at once: " << text.toStdString();
        if (text == begun)
            first->release();
        else if (text == ended)
            last->release();
    });
    quit();
    own.application().finishWork();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), begun);
    EXPECT_EQ(said.last(), ended);
    EXPECT_EQ(read, said);
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(browser.current())), 3);
    end();
}

// Two keys on the same photos before the first one's writes ran: the second takes them over, so each photo is
// saved once, and the count says so. Each case from a fresh start on the same folder.
TEST_F(QuitTest, TheQuitCountsEachPhotoOnceWhenTwoKeysShareIt)
{
    makePhotos(40);

    const struct {
        const char *keys;
        std::function<void(Culling &, const QStringList &)> press;
        const char *begun;
        const char *ended;
    } rows[] = {
        {"3, then 4 on all",
            [](Culling &culling, const QStringList &photos) {
                culling.setRating(3, photos);
                culling.setRating(4, photos);
            },
            "Saving 0 of 40 ratings\u2026",
            "Saving 40 of 40 ratings\u2026"},
        {"P, then X on all",
            [](Culling &culling, const QStringList &photos) {
                culling.setFlag(Flag::pick, photos);
                culling.setFlag(Flag::reject, photos);
            },
            "Saving 0 of 40 flags\u2026",
            "Saving 40 of 40 flags\u2026"},
        {"2 on the first half, then 5 on all",
            [](Culling &culling, const QStringList &photos) {
                culling.setRating(2, photos.first(20));
                culling.setRating(5, photos);
            },
            "Saving 0 of 40 ratings\u2026",
            "Saving 40 of 40 ratings\u2026"},
        {"1 on all, then 0 on ten",
            [](Culling &culling, const QStringList &photos) {
                culling.setRating(1, photos);
                culling.setRating(0, photos.mid(5, 10));
            },
            "Saving 0 of 40 ratings\u2026",
            "Saving 40 of 40 ratings\u2026"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.keys);
        quits = 0;
        launchOnFolder();
        Browser &browser = own.context().browser();
        WorkQueue &queue = own.context().lanes().queue(Lane::photoFiles);
        auto first = std::make_shared<QSemaphore>();
        queue.async([first] {
            first->tryAcquire(1, 20000);
        });
        row.press(own.context().culling(), browser.allPhotos());
        // Held until the count has reached its end, so that the window says it.
        auto last = std::make_shared<QSemaphore>();
        queue.async([last] {
            last->tryAcquire(1, 20000);
        });
        QStringList said;
        QObject::connect(&browser.toasts(), &Toasts::flagToastChanged, own.mainWindow(), [&] {
            // The keys' own toasts may still come before the quit's.
            if (!browser.toasts().flagToast().startsWith(QStringLiteral("Saving ")))
                return;
            said.append(browser.toasts().flagToast());
            if (said.last() == QString::fromUtf8(row.begun))
                first->release();
            else if (said.last() == QString::fromUtf8(row.ended))
                last->release();
        });
        quit();
        own.application().finishWork();
        first->release();
        last->release();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.first(), QString::fromUtf8(row.begun));
        EXPECT_EQ(said.last(), QString::fromUtf8(row.ended));
        end();
    }
}
