#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

using namespace quorl;

TEST(Dispatch, WorkRunsOffMainAndResultsComeBackOnMain)
{
    WorkQueue queue(QStringLiteral("quorl.test"), 3);
    std::atomic<bool> ranOffMain{false};
    bool deliveredOnMain = false;
    bool done = false;
    queue.async([&] {
        ranOffMain = !Dispatch::isMainThread();
        Dispatch::toMain([&] {
            deliveredOnMain = Dispatch::isMainThread();
            done = true;
        });
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return done;
        },
        5000));
    EXPECT_TRUE(ranOffMain);
    EXPECT_TRUE(deliveredOnMain);
    EXPECT_EQ(queue.width(), 3);
}

TEST(Dispatch, SerialQueueKeepsOrder)
{
    WorkQueue serial(QStringLiteral("quorl.serial"), 1);
    QMutex mutex;
    QList<int> order;
    for (int i = 0; i < 50; ++i) {
        serial.async([&, i] {
            QMutexLocker lock(&mutex);
            order.append(i);
        });
    }
    serial.waitForDone();
    QList<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.append(i);
    EXPECT_EQ(order, expected);
}

// A test that starts the real binary shortens a limit through the environment: within the floor and the limit,
// and nothing else it may say lengthens the limit or takes it below its floor.
TEST(Dispatch, ALimitFromTheEnvironmentIsShortenedNeverLengthenedNorTakenBelowItsFloor)
{
    using std::chrono::milliseconds;
    static constexpr char kVariable[] = "QUORL_TEST_ONLY_LIMIT_MS";

    const struct {
        const char *given; // none: unset
        milliseconds expected;
    } rows[] = {
        {nullptr, milliseconds(10000)},
        {"2500", milliseconds(2500)},
        {"1000", milliseconds(1000)},
        {"10", milliseconds(1000)},
        {"0", milliseconds(1000)},
        {"-5", milliseconds(1000)},
        {"60000", milliseconds(10000)},
        {"", milliseconds(10000)},
        {"3s", milliseconds(10000)},
        {"fast", milliseconds(10000)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.given ? row.given : "unset");
        if (row.given)
            qputenv(kVariable, row.given);
        else
            qunsetenv(kVariable);
        EXPECT_EQ(Dispatch::limitFromEnvironment(kVariable, milliseconds(10000), milliseconds(1000)), row.expected);
    }
    qunsetenv(kVariable);
}
