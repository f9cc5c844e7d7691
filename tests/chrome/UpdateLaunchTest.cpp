#include "LoopbackServer.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "appwidgets/AppCommands.h"
#include "chrome/Prefs.h"
#include "chrome/UpdateChecker.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Launches the delegate of a context of the test's own, its checker asking a local server, and reports when
// (in ms after the launch) the first request came. A due check must come (watched for up to 20 s, so a loaded
// machine can't make it look missing); one that is not due must not come within 6 s, well past the launch delay.
std::optional<qint64> firstRequestAfterLaunch(std::optional<double> lastCheckHoursAgo, bool automatic, int watchMs)
{
    test::LoopbackServer server(R"({"version":"2.9"})");
    test::OwnContext own;
    Defaults &defaults = own.defaults();
    Prefs::kUpdateCheckAutomatically.write(defaults, automatic);
    if (lastCheckHoursAgo)
        Prefs::kUpdateLastCheck.write(
            defaults, QDateTime::currentDateTimeUtc().addSecs(-qint64(*lastCheckHoursAgo * 3600)));
    AppContext &context = own.context();
    context.updateChecker().configure({server.url(), {}, {}, QStringLiteral("2.9"), true});

    const std::unique_ptr<AppCommands> commands = Application::commandsFor(context);
    AppDelegate delegate(Application::delegateServices(context, *commands), false);
    QElapsedTimer clock;
    clock.start();
    delegate.didFinishLaunching();
    if (!QTest::qWaitFor(
            [&] {
                return !server.requests().isEmpty();
            },
            watchMs))
        return std::nullopt;
    EXPECT_EQ(server.requests().size(), 1);
    return clock.elapsed() - (server.elapsedMs() - server.requests().first().atMs);
}

} // namespace

TEST(UpdateLaunch, CheckedLast21HoursAgoAsksOnceAbout4SecondsAfterLaunch)
{
    const std::optional<qint64> at = firstRequestAfterLaunch(21, true, 20000);
    ASSERT_TRUE(at);
    // Not before the delay, give or take the 5 % a coarse timer of that length may fire early; how long after it
    // depends on the machine's load, which a test can't bound.
    EXPECT_GE(*at, AppDelegate::kUpdateCheckDelayMs * 95 / 100);
}

TEST(UpdateLaunch, CheckedLast19HoursAgoDoesNotAsk)
{
    EXPECT_FALSE(firstRequestAfterLaunch(19, true, 6000));
}

TEST(UpdateLaunch, AutomaticCheckingOffNeverAsks)
{
    EXPECT_FALSE(firstRequestAfterLaunch(std::nullopt, false, 6000));
}
