#include "TestSupport.h"
#include "platform/DiskLook.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QTest>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <pthread.h>

using namespace quorl;
using test::TempDir;

namespace
{

// Every look of looks at a path under root waits until wake(), as on a share that fell asleep or a FUSE mount
// whose daemon stopped.
class AsleepUnder
{
public:
    AsleepUnder(DiskLooks &looks, const QString &root)
        : m_looks(looks)
    {
        m_state->root = root;
        m_looks.setHold([state = m_state](const QString &path) {
            if (!path.startsWith(state->root))
                return;
            QMutexLocker lock(&state->lock);
            ++state->held;
            ++state->holding;
            state->changed.wakeAll();
            // A case that would wait on it for good fails rather than hangs.
            const QDeadlineTimer wakes(60000);
            while (!state->awake && !wakes.hasExpired())
                state->changed.wait(&state->lock, wakes);
            --state->holding;
            state->changed.wakeAll();
        });
    }

    ~AsleepUnder()
    {
        wake();
        m_looks.setHold({});
    }

    AsleepUnder(const AsleepUnder &) = delete;
    AsleepUnder &operator=(const AsleepUnder &) = delete;

    void wake()
    {
        QMutexLocker lock(&m_state->lock);
        m_state->awake = true;
        m_state->changed.wakeAll();
    }

    // How many looks reached the disk.
    int held() const
    {
        QMutexLocker lock(&m_state->lock);
        return m_state->held;
    }

    // Blocks until count looks wait on the disk at once, up to 10 s.
    bool waitForHolding(int count) const
    {
        const QDeadlineTimer deadline(10000);
        QMutexLocker lock(&m_state->lock);
        while (m_state->holding < count && !deadline.hasExpired())
            m_state->changed.wait(&m_state->lock, deadline);
        return m_state->holding >= count;
    }

private:
    struct State {
        QMutex lock;
        QWaitCondition changed;
        QString root;
        int held = 0;
        int holding = 0;
        bool awake = false;
    };

    DiskLooks &m_looks;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Starts the looks' threads as the looks do, counting them.
DiskLooks::ThreadStart countedStarts(const std::shared_ptr<std::atomic<int>> &started)
{
    return [started](std::function<void()> body) {
        ++*started;
        return Dispatch::startThread(QByteArrayLiteral("quorl.test"), std::move(body));
    };
}

// While it lives, no thread of the process can start: the threads' default stack is larger than the address space,
// so that the kernel refuses each as it refuses a thread past a pid limit.
class NoThreadsLeft
{
public:
    NoThreadsLeft()
    {
        ::pthread_getattr_default_np(&m_before);
        pthread_attr_t huge;
        ::pthread_attr_init(&huge);
        ::pthread_attr_setstacksize(&huge, size_t(1) << 47);
        ::pthread_setattr_default_np(&huge);
        ::pthread_attr_destroy(&huge);
    }

    ~NoThreadsLeft()
    {
        ::pthread_setattr_default_np(&m_before);
        ::pthread_attr_destroy(&m_before);
    }

    NoThreadsLeft(const NoThreadsLeft &) = delete;
    NoThreadsLeft &operator=(const NoThreadsLeft &) = delete;

private:
    pthread_attr_t m_before;
};

} // namespace

// Looks at a disk asleep take a few threads, however many are asked: the rest wait their turn and answer as not
// answered once the limit passed, twenty asks at one path never reach the disk beside the first, and another disk is
// looked at meanwhile. Once the disk wakes, its threads end and it answers again.
TEST(DiskLooks, LooksAtADiskAsleepTakeNoMoreThreadsThanTheBound)
{
    TempDir dir;
    auto started = std::make_shared<std::atomic<int>>(0);
    DiskLooks looks(3, countedStarts(started));
    looks.setLimit(std::chrono::milliseconds(300));
    AsleepUnder asleep(looks, dir.path());
    QObject owner;

    int answered = 0;
    int silent = 0;
    for (int i = 0; i < 40; ++i) {
        looks.at(&owner, dir.file(QStringLiteral("IMG_%1.jpg").arg(i)), [&](QObject &, PathLook found) {
            ++answered;
            silent += found == PathLook::noAnswer ? 1 : 0;
        });
    }
    int runsSilent = 0;
    for (int i = 0; i < 20; ++i) {
        looks.run(
            &owner,
            dir.path(),
            [](const QString &) {
                return 1;
            },
            [&](QObject &, std::optional<int> result) {
                runsSilent += result ? 0 : 1;
            });
    }
    EXPECT_EQ(looks.threads(), 3);
    ASSERT_TRUE(asleep.waitForHolding(3));

    // Another disk (the kernel's process table) answers while this one sleeps.
    std::optional<PathLook> other;
    looks.at(&owner, QStringLiteral("/proc/self"), [&](QObject &, PathLook found) {
        other = found;
    });
    QTRY_VERIFY(other.has_value());
    EXPECT_EQ(*other, PathLook::folder);

    QTRY_COMPARE_WITH_TIMEOUT(answered, 40, 10000);
    EXPECT_EQ(silent, 40);
    QTRY_COMPARE_WITH_TIMEOUT(runsSilent, 20, 10000);
    EXPECT_EQ(asleep.held(), 3) << "only the looks that had a thread reached the disk";
    EXPECT_EQ(started->load(), 4) << "three threads for the disk asleep, one for the other";

    asleep.wake();
    QTRY_COMPARE_WITH_TIMEOUT(looks.threads(), 0, 10000);
    std::optional<PathLook> again;
    looks.at(&owner, dir.path(), [&](QObject &, PathLook found) {
        again = found;
    });
    QTRY_VERIFY(again.has_value());
    EXPECT_EQ(*again, PathLook::folder);
}

// A look whose thread cannot be started answers at once, as one whose disk did not answer, however long the limit.
TEST(DiskLooks, ALookWithoutAThreadAnswersAsNotAnswered)
{
    TempDir dir;
    DiskLooks looks(DiskLooks::kPerDisk, [](const std::function<void()> &) {
        return false;
    });
    looks.setLimit(std::chrono::minutes(10));
    QObject owner;
    std::optional<PathLook> found;
    looks.at(&owner, dir.path(), [&](QObject &, PathLook look) {
        found = look;
    });
    std::optional<std::optional<int>> ran;
    looks.run(
        &owner,
        dir.path(),
        [](const QString &) {
            return 1;
        },
        [&](QObject &, std::optional<int> result) {
            ran = result;
        });
    QTRY_VERIFY(found.has_value() && ran.has_value());
    EXPECT_EQ(*found, PathLook::noAnswer);
    EXPECT_FALSE(ran->has_value());
    EXPECT_EQ(looks.threads(), 0);
}

// With no thread left in the process, every place that starts one answers instead of ending the process: the work
// does not run, a queue counts it out, a wait returns at once, and a look answers as not answered.
TEST(DiskLooks, AThreadThatCannotStartIsAnAnswerEverywhere)
{
    TempDir dir;
    WorkQueue &strands = Lanes().queue(Lane::jobStrands);
    const Lanes lanes;
    lanes.looks().setLimit(std::chrono::minutes(10));
    QObject owner;
    std::optional<PathLook> found;
    std::atomic<bool> ran = false;
    const auto run = [&ran] {
        ran = true;
    };
    {
        NoThreadsLeft none;
        EXPECT_FALSE(Dispatch::startThread(QByteArrayLiteral("quorl.test"), run));
        EXPECT_FALSE(strands.async(run));
        EXPECT_FALSE(lanes.answerWithin(
            Lane::cloudDownloads,
            [&ran] {
                ran = true;
                return true;
            },
            std::chrono::minutes(10)));
        JoinedThreads helpers;
        EXPECT_FALSE(helpers.start(run));
        lanes.looks().at(&owner, dir.path(), [&](QObject &, PathLook look) {
            found = look;
        });
    }
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(strands.isIdle()) << "the work that never ran still counts";
    QTRY_VERIFY(found.has_value());
    EXPECT_EQ(*found, PathLook::noAnswer);
}
