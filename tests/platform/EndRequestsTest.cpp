#include "platform/EndRequests.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;

namespace
{

// The disposition of a signal as the process has it now.
void (*dispositionOf(int signal))(int)
{
    struct sigaction now {
    };

    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// As a terminal starts a program: a script's background job would have SIGINT ignored, which the watch keeps.
void defaultDispositions()
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
}

} // namespace

// Each signal that asks the process to end arrives on the main thread as the request, whichever thread the
// kernel picked to run the handler; several at once are each reported once. (Their order is the kernel's: two
// pending together are delivered lowest number first, whatever order they were sent in.)
TEST(EndRequests, EachEndSignalBecomesARequestOnTheMainThread)
{
    defaultDispositions();
    EndRequests watch;
    ASSERT_TRUE(watch.isWatching());
    QList<int> received;
    bool onMain = true;
    QObject::connect(&watch, &EndRequests::received, &watch, [&](int signal) {
        received.append(signal);
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        received.clear();
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        QTRY_COMPARE(received, QList<int>{signal});
    }

    received.clear();
    std::thread sender([] {
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGHUP);
    });
    sender.join();
    QTRY_COMPARE(received.size(), 2);
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (QList<int>{SIGHUP, SIGTERM}));
    EXPECT_TRUE(onMain);
}

// A signal ignored when the watch starts stays ignored (started with nohup, a closed terminal does not end
// Quorl); once the watch is gone each signal does what it did before.
TEST(EndRequests, IgnoredSignalsStayIgnoredAndEarlierDispositionsComeBack)
{
    defaultDispositions();
    std::signal(SIGHUP, SIG_IGN);
    {
        EndRequests watch;
        EXPECT_EQ(dispositionOf(SIGHUP), SIG_IGN);
        EXPECT_NE(dispositionOf(SIGTERM), SIG_DFL);
        EXPECT_NE(dispositionOf(SIGINT), SIG_DFL);
        QSignalSpy received(&watch, &EndRequests::received);
        ::kill(::getpid(), SIGHUP);
        // A watched signal sent after it is heard after it, through the same pipe: once that one is in,
        // a SIGHUP that got through would be too.
        ::kill(::getpid(), SIGTERM);
        ASSERT_TRUE(received.wait());
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    }
    EXPECT_EQ(dispositionOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(dispositionOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(dispositionOf(SIGINT), SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}
