/*
 * Tests the update checker in two ways: its static version functions, and whole checks against a
 * loopback server that serves a version document. Each fixture test gives a checker settings kept
 * in a temporary file and a fake desktop, calls check with a manual flag, and waits until
 * isChecking turns false. It then reads status, available, the stored prefs, the alertRequested
 * and requestSent spies, and the request heads the server recorded.
 */
#include "chrome/UpdateChecker.h"

#include "FakeDesktop.h"
#include "LoopbackServer.h"
#include "TestSupport.h"
#include "chrome/Prefs.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::LoopbackServer;

namespace
{

// The status left by every failed check, shared by the bad-document and refused-URL tests; its
// typographic apostrophe and dash need UTF-8 decoding.
const QString kFailure = QString::fromUtf8("Couldn’t check — no connection?");

class UpdateCheckerTest : public ::testing::Test
{
protected:
    // A checker of a running 2.9 asking the local server.
    std::unique_ptr<UpdateChecker> checker(const LoopbackServer &server, const QString &version = QStringLiteral("2.9"))
    {
        // Fields in order: the version document URL, empty download and what's-new URLs, the
        // running version, and true, which lets plain HTTP reach loopback; the refused-URL test
        // shows the server's URL is refused without it.
        UpdateChecker::Config config{server.url(), QUrl(), QUrl(), version, true};
        return std::make_unique<UpdateChecker>(m_defaults, config, m_desktop);
    }

    // Runs the event loop for up to 5 seconds so the reply can arrive; a check that never ends
    // fails the test here.
    static void waitForResult(UpdateChecker &c) { QTRY_VERIFY_WITH_TIMEOUT(!c.isChecking(), 5000); }

    test::TempDir m_dir;
    // Built after m_dir, because members initialise in declaration order, so the settings file's
    // directory already exists.
    Defaults m_defaults{m_dir.file(QStringLiteral("settings.json"))};
    test::FakeDesktop m_desktop;
};

} // namespace

// The rows allow one to four dot-separated ASCII digit groups of at most 16 characters in all.
// isNewer compares group by group as numbers: 10 beats 9, 01 equals 1, and missing groups count as
// zero, so 1.2.0 equals 1.2 and 0.0.1 beats 0. shortVersion drops trailing .0 groups but keeps
// two, so 2.0.0 gives 2.0, while 3 stays 3.
TEST(UpdateVersions, GrammarComparisonAndShortForm)
{
    const struct {
        const char *text;
        bool valid;
    } grammar[] = {
        {"2", true},
        {"2.1.3.4", true},
        {"2.01", true},
        {"1234567890.12345", true}, // 16 characters
        {"1.2.3.4.5", false},
        {"v2", false},
        {"2.1-beta", false},
        {"2..1", false},
        {".2", false},
        {"2.", false},
        {"", false},
        {"12345678901.12345", false}, // 17 characters
        {"２", false}, // a digit, but not an ASCII one
    };

    for (const auto &row : grammar) {
        // Puts the row's text into any failure message, since one loop covers every row.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UpdateChecker::isVersion(QString::fromUtf8(row.text)), row.valid);
    }

    EXPECT_TRUE(UpdateChecker::isNewer(QStringLiteral("2.10"), QStringLiteral("2.9")));
    EXPECT_FALSE(UpdateChecker::isNewer(QStringLiteral("1.2.0"), QStringLiteral("1.2")));
    EXPECT_FALSE(UpdateChecker::isNewer(QStringLiteral("2.01"), QStringLiteral("2.1")));
    EXPECT_FALSE(UpdateChecker::isNewer(QStringLiteral("2.9"), QStringLiteral("2.10")));
    EXPECT_TRUE(UpdateChecker::isNewer(QStringLiteral("0.0.1"), QStringLiteral("0")));

    const struct {
        const char *in, *out;
    } shorts[] = {{"2.1.0", "2.1"}, {"2.0.0", "2.0"}, {"3", "3"}, {"1.2.3", "1.2.3"}, {"3.0.0", "3.0"}};

    for (const auto &row : shorts)
        EXPECT_EQ(UpdateChecker::shortVersion(QLatin1String(row.in)), QLatin1String(row.out));
}

// An automatic check (false) reports through the status and the banner's available version, not
// through an alert.
TEST_F(UpdateCheckerTest, ANewerVersionIsOfferedAndTheServerSeesOnlyTheVersion)
{
    LoopbackServer server(R"({"version":"2.10"})");
    auto c = checker(server);
    QSignalSpy alerts(c.get(), &UpdateChecker::alertRequested);
    c->check(false);
    // Still checking right after the call: the request completes only through the event loop.
    EXPECT_TRUE(c->isChecking());
    EXPECT_EQ(c->status(), QString::fromUtf8("Checking…"));
    waitForResult(*c);
    EXPECT_EQ(c->status(), QLatin1String("Quorl 2.10 is available"));
    EXPECT_EQ(c->available(), QLatin1String("2.10"));
    EXPECT_TRUE(Prefs::kUpdateLastCheck.stored(m_defaults)) << "a success is recorded";
    EXPECT_EQ(alerts.count(), 0) << "the banner is the report";
    // The head shows a plain GET whose User-Agent carries the running version and no cookie.
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray head = server.requests().first().head;
    EXPECT_TRUE(head.startsWith("GET /version.json HTTP/1.1")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Quorl/2.9\r\n")) << head.constData();
    EXPECT_FALSE(head.contains("Cookie")) << head.constData();
}

TEST_F(UpdateCheckerTest, TheSameVersionIsUpToDate)
{
    // 2.9.0 against the running 2.9 is not newer, because trailing zeros compare equal.
    LoopbackServer server(R"({"version":"2.9.0"})");
    auto c = checker(server);
    QSignalSpy alerts(c.get(), &UpdateChecker::alertRequested);
    c->check(true);
    waitForResult(*c);
    EXPECT_EQ(c->status(), QLatin1String("Up to date"));
    EXPECT_TRUE(c->available().isEmpty());
    ASSERT_EQ(alerts.count(), 1) << "a manual check reports in an alert";
    EXPECT_EQ(alerts.first().at(0).toString(), QLatin1String("Quorl is up to date"));
    // The alert names the running version, 2.9, as given in the config.
    EXPECT_EQ(alerts.first().at(1).toString(), QLatin1String("You have the newest version, 2.9."));
}

// Each row sets the last-check stamp three days back and gets a fresh server and checker. The
// stamp must come back unchanged, so a failed check leaves the next launch still due. A manual
// check also raises an alert titled for the failure.
TEST_F(UpdateCheckerTest, ABadDocumentIsAFailedCheckThatRecordsNothing)
{
    const struct {
        const char *rule;
        QByteArray body;
        QByteArray type;
    } rows[] = {
        {"a letter in front", R"({"version":"v2"})", "application/json"},
        {"17 characters", R"({"version":"12345678901.12345"})", "application/json"},
        {"a number instead of a string", R"({"version":2.1})", "application/json"},
        {"an error page", "<html><body>502 Bad Gateway</body></html>", "text/html"},
        {"no version member", R"({"latest":"3.0"})", "application/json"},
    };

    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-3);
    // The same stamp is written again before every row, so each row compares against a known
    // value.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        Prefs::kUpdateLastCheck.write(m_defaults, before);
        LoopbackServer server(row.body, row.type);
        auto c = checker(server);
        QSignalSpy alerts(c.get(), &UpdateChecker::alertRequested);
        c->check(true);
        waitForResult(*c);
        EXPECT_EQ(c->status(), kFailure);
        EXPECT_EQ(Prefs::kUpdateLastCheck.stored(m_defaults), before) << "the next launch tries again";
        ASSERT_EQ(alerts.count(), 1);
        EXPECT_EQ(alerts.first().at(0).toString(), QString::fromUtf8("Couldn’t check for updates"));
    }
}

// Neither row emits requestSent or reaches the server, and each ends with the failure status, so
// the refusal happens before anything is sent.
TEST_F(UpdateCheckerTest, OnlyHttpsLeavesTheMachine)
{
    LoopbackServer server(R"({"version":"3.0"})");

    const struct {
        const char *rule;
        QUrl url;
        bool allowLoopback;
    } rows[] = {
        {"plain HTTP to another host", QUrl(QStringLiteral("http://example.org/version.json")), true},
        {"plain HTTP to loopback without the test allowance", server.url(), false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Built directly rather than through checker() so that the URL and the loopback allowance
        // can vary per row.
        UpdateChecker c(m_defaults, {row.url, {}, {}, QStringLiteral("2.9"), row.allowLoopback}, m_desktop);
        QSignalSpy sent(&c, &UpdateChecker::requestSent);
        c.check(false);
        waitForResult(c);
        EXPECT_EQ(sent.count(), 0);
        EXPECT_EQ(c.status(), kFailure);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// dismiss stores the offered version and clears available. A later automatic check still reports
// the version in its status but keeps the banner hidden, while a manual check shows it again. The
// second dismiss stores 3.0 again, not 3.1, so the next check offers 3.1.
TEST_F(UpdateCheckerTest, AHiddenVersionStaysHiddenForAutomaticChecksOnly)
{
    LoopbackServer server(R"({"version":"3.0"})");
    auto c = checker(server);
    c->check(false);
    waitForResult(*c);
    ASSERT_EQ(c->available(), QLatin1String("3.0"));
    c->dismiss();
    EXPECT_TRUE(c->available().isEmpty());
    EXPECT_EQ(Prefs::kUpdateDismissedVersion.stored(m_defaults), QLatin1String("3.0"));

    c->check(false);
    waitForResult(*c);
    EXPECT_EQ(c->status(), QLatin1String("Quorl 3.0 is available"));
    EXPECT_TRUE(c->available().isEmpty()) << "an automatic check respects the hidden version";

    c->check(true);
    waitForResult(*c);
    EXPECT_EQ(c->available(), QLatin1String("3.0")) << "the user asked: it shows again";

    server.setBody(R"({"version":"3.1"})");
    c->dismiss();
    c->check(false);
    waitForResult(*c);
    EXPECT_EQ(c->available(), QLatin1String("3.1")) << "another version is offered again";
}

// The check(true) call comes while the first check still runs and is ignored: only one requestSent
// and one server request occur.
TEST_F(UpdateCheckerTest, ASecondCheckWhileOneRunsDoesNothing)
{
    LoopbackServer server(R"({"version":"2.9"})");
    auto c = checker(server);
    QSignalSpy sent(c.get(), &UpdateChecker::requestSent);
    c->check(false);
    c->check(true);
    waitForResult(*c);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(server.requests().size(), 1);
}

// checkIfDue emits requestSent within the call, so the count is read without waiting. It asks only
// while automatic checking is on and the last check is absent or more than 20 hours old; exactly
// 20 hours is not due.
TEST_F(UpdateCheckerTest, DueOnlyAfterTwentyHoursAndWhileAutomatic)
{
    const struct {
        const char *rule;
        std::optional<double> hoursAgo;
        bool automatic;
        bool asks;
    } rows[] = {
        {"19 hours ago: not due", 19, true, false},
        {"exactly 20 hours is not enough", 20, true, false},
        {"21 hours ago: due", 21, true, true},
        {"never checked: due", std::nullopt, true, true},
        {"automatic checking off", 21, false, false},
    };

    LoopbackServer server(R"({"version":"2.9"})");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        auto c = checker(server);
        Prefs::kUpdateCheckAutomatically.write(m_defaults, row.automatic);
        if (row.hoursAgo)
            Prefs::kUpdateLastCheck.write(
                m_defaults, QDateTime::currentDateTimeUtc().addSecs(-qint64(*row.hoursAgo * 3600)));
        else
            Prefs::kUpdateLastCheck.remove(m_defaults);
        QSignalSpy sent(c.get(), &UpdateChecker::requestSent);
        c->checkIfDue();
        EXPECT_EQ(sent.count(), row.asks ? 1 : 0);
        // Lets any started check finish before the checker goes out of scope at the end of the
        // row.
        waitForResult(*c);
    }
}

// With the desktop refusing, download and openWhatsNew each raise an alert whose text starts with
// the link, and the offer stays. Once the desktop opens links, download raises no alert and clears
// available. The fake records all three open calls, refused ones included.
TEST_F(UpdateCheckerTest, APageNoApplicationCouldOpenIsToldInAnAlertAndTheBannerStays)
{
    LoopbackServer server(R"({"version":"3.0"})");
    UpdateChecker c(m_defaults,
        {server.url(),
            QUrl(QStringLiteral("https://example.org/quorl-3.0.tar.gz")),
            QUrl(QStringLiteral("https://example.org/#changes")),
            QStringLiteral("2.9"),
            true},
        m_desktop);
    c.check(false);
    waitForResult(c);
    ASSERT_EQ(c.available(), QLatin1String("3.0"));
    QSignalSpy alerts(&c, &UpdateChecker::alertRequested);

    m_desktop.setOpensUrls(false);
    c.download();
    c.openWhatsNew();
    ASSERT_EQ(alerts.count(), 2);
    EXPECT_EQ(alerts.at(0).at(0).toString(), QLatin1String("No application could open the link"));
    EXPECT_TRUE(alerts.at(0).at(1).toString().startsWith(QLatin1String("https://example.org/quorl-3.0.tar.gz")));
    EXPECT_TRUE(alerts.at(1).at(1).toString().startsWith(QLatin1String("https://example.org/#changes")));
    EXPECT_EQ(c.available(), QLatin1String("3.0")) << "the offer stays while nothing opened it";

    m_desktop.setOpensUrls(true);
    c.download();
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_TRUE(c.available().isEmpty());
    EXPECT_EQ(m_desktop.openedUrls().size(), 3);
    EXPECT_EQ(m_desktop.openedUrls().last(), QUrl(QStringLiteral("https://example.org/quorl-3.0.tar.gz")));
}
