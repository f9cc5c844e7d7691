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
