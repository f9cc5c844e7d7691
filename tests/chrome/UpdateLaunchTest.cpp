/*
 * Tests the update check that an app delegate schedules at launch. Each Launch writes the
 * automatic-check and last-check prefs, points the context's checker at a loopback server, and
 * calls didFinishLaunching. The test then moves a manual clock past the launch delay and counts
 * requestSent signals and server requests.
 */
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

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <optional>

#include <gtest/gtest.h>

using namespace quorl;
using namespace std::chrono_literals;

namespace
{

// The launch of a delegate on a context of the test's own, its checker asking a local server; the desktop's
// clock stands still until the test moves it, so the launch delay passes without waiting for it.
class Launch
{
public:
    // The prefs are written before didFinishLaunching so the launch sees them; the last check is
    // measured on the fake clock that also drives the delay.
    Launch(std::optional<double> lastCheckHoursAgo, bool automatic)
    {
        Defaults &defaults = m_own.defaults();
        Prefs::kUpdateCheckAutomatically.write(defaults, automatic);
        AppContext &context = m_own.context();
        if (lastCheckHoursAgo)
            Prefs::kUpdateLastCheck.write(defaults, clock().now().addSecs(-qint64(*lastCheckHoursAgo * 3600)));
        context.updateChecker().configure({m_server.url(), {}, {}, QStringLiteral("2.9"), true});
        // The spy exists before the launch, so no request can go uncounted.
        m_sent = std::make_unique<QSignalSpy>(&context.updateChecker(), &UpdateChecker::requestSent);
        m_commands = Application::commandsFor(context);
        // m_commands is declared before m_delegate, so it is destroyed after the delegate that was
        // given it.
        m_delegate = std::make_unique<AppDelegate>(Application::delegateServices(context, *m_commands), false);
        m_delegate->didFinishLaunching();
    }

    test::ManualClock &clock() { return m_own.desktop().fakeClock(); }

    int sent() const { return int(m_sent->count()); }

    int requests() const { return int(m_server.requests().size()); }

private:
    test::LoopbackServer m_server{R"({"version":"2.9"})"};
    test::OwnContext m_own;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<AppDelegate> m_delegate;
};

const std::chrono::milliseconds kDelay(AppDelegate::kUpdateCheckDelayMs);

} // namespace

TEST(UpdateLaunch, CheckedLast21HoursAgoAsksOnceTheLaunchDelayAfterLaunch)
{
    Launch launch(21, true);
    // One millisecond short of the delay nothing is sent; the last millisecond sends. A further
    // hour adds no second request.
    launch.clock().advance(kDelay - 1ms);
    EXPECT_EQ(launch.sent(), 0) << "not before the delay";
    launch.clock().advance(1ms);
    EXPECT_EQ(launch.sent(), 1);
    launch.clock().advance(1h);
    EXPECT_EQ(launch.sent(), 1) << "once";
    // requestSent is counted at once, but the request itself reaches the server only through the
    // event loop, so it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(launch.requests(), 1, 10000);
}

TEST(UpdateLaunch, NotDueOrAutomaticCheckingOffNeverAsks)
{
    const struct {
        const char *rule;
        std::optional<double> hoursAgo;
        bool automatic;
    } rows[] = {
        {"checked 19 hours ago", 19, true},
        {"automatic checking off", std::nullopt, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        Launch launch(row.hoursAgo, row.automatic);
        // Ten times the delay, so any scheduled check would have fired.
        launch.clock().advance(kDelay * 10);
        EXPECT_EQ(launch.sent(), 0);
        EXPECT_EQ(launch.requests(), 0);
    }
}
