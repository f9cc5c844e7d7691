#include "platform/Dispatch.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A decode reads its photo through stdio, whose stream stays locked while the read waits for a disk that does not
// answer, for as long as it sleeps: a quiet process still ends, and what it wrote to its standard output is out.
// In a process of its own (a fork), since the end is the process's; a thread there holds a stream's lock and waits
// in the kernel, as that decode does, and so does the main thread, as the teardown waits for it.
TEST(Dispatch, AQuietProcessEndsBesideAStreamThatAThreadHeldByItsDiskHasLocked)
{
    test::TempDir dir;
    std::FILE *stream = std::fopen(QFile::encodeName(dir.file(QStringLiteral("IMG_1.jpg"))).constData(), "w+");
    ASSERT_TRUE(stream);
    int out[2];
    int held[2];
    int never[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(never), 0);
    std::fflush(stdout); // the child's flush writes only its own
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        std::thread([stream, &held, &never] {
            ::flockfile(stream);
            (void)!::write(held[1], "x", 1);
            char end = 0;
            (void)!::read(never[0], &end, 1);
        }).detach();
        char end = 0;
        (void)!::read(held[0], &end, 1);
        std::fputs("owed", stdout);
        Dispatch::endWhenQuiet(7, std::chrono::milliseconds(200));
        (void)!::read(never[0], &end, 1);
        ::_exit(0);
    }
    ::close(out[1]);
    // Its end, waited for up to a hundred times its quiet limit.
    int status = 0;
    const bool ended = QTest::qWaitFor(
        [&] {
            return ::waitpid(child, &status, WNOHANG) == child;
        },
        20000);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the process waited for the stream";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
    QByteArray written;
    char buffer[64];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, got);
    EXPECT_EQ(written, QByteArray("owed"));
    for (int fd : {out[0], held[0], held[1], never[0], never[1]})
        ::close(fd);
    std::fclose(stream);
}
