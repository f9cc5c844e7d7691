/*
 * Tests how AppWindows decides which windows count as the application's own, when closing a window
 * switches the application to the accessory policy while its tray icon shows, and how
 * ImportSettings reads and stores the menu-bar setting. The fixture holds an OwnContext whose
 * shell flag stands for a desktop with or without a tray, and it keeps the windows it opens. The
 * table-driven cases name each row with SCOPED_TRACE, so that a failure says which rule broke.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"
#include "shell/AppWindows.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

class ActivationTest : public ::testing::Test
{
protected:
    // The windows of the test's own context: the tray answer is the one the application runs with, from
    // the context's tray setting and a desktop that has a tray or not.
    AppWindows &windows() { return m_own.context().windows(); }

    // Read by the context's windows when they decide whether the tray item shows.
    void desktopWithTray(bool tray) { m_own.shell().tray = tray; }

    ImportSettings &settings() { return m_own.context().importSettings(); }

    Defaults &defaults() { return m_own.defaults(); }

    // A shown top-level window of the given type and flags.
    QWindow *open(Qt::WindowFlags flags = Qt::Window)
    {
        // Owned by m_windows, so each window lives until the test ends or the list is cleared.
        auto window = std::make_unique<QWindow>();
        window->setFlags(flags);
        window->resize(200, 100);
        window->show();
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }

    std::vector<std::unique_ptr<QWindow>> m_windows;

private:
    OwnContext m_own;
};

} // namespace

TEST_F(ActivationTest, OnlyTitledWindowsAndTheFullScreenViewerCount)
{
    QWindow *fullScreen = open(Qt::Window | Qt::FramelessWindowHint);
    // Registered as the full-screen window, so it counts although it is frameless, while the
    // frameless row below does not.
    windows().setFullScreenWindow(fullScreen);

    const struct {
        const char *rule;
        Qt::WindowFlags flags;
        bool counts;
    } rows[] = {
        {"a titled window counts", Qt::Window, true},
        {"a dialog is a panel", Qt::Dialog, false},
        {"a tool window is a panel", Qt::Tool, false},
        {"a tooltip is no window of its own", Qt::ToolTip, false},
        {"a frameless window has no title (the tray's own window)", Qt::Window | Qt::FramelessWindowHint, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(windows().counts(open(row.flags)), row.counts);
    }
    EXPECT_TRUE(windows().counts(fullScreen)) << "the full-screen viewer counts without a title bar";
    // A null window never counts.
    EXPECT_FALSE(windows().counts(nullptr));
}

TEST_F(ActivationTest, TrayOnlyAfterTheLastWindowClosesWhileTheTrayIconShows)
{
    const struct {
        const char *rule;
        bool setting;
        bool tray;
        int other; // 0 none, 1 a titled window, 2 a minimised titled window, 3 a dialog
        bool jobs;
        ActivationPolicy expected;
    } rows[] = {
        {"tray icon shown, nothing else open", true, true, 0, false, ActivationPolicy::accessory},
        {"another titled window keeps Quorl regular", true, true, 1, false, ActivationPolicy::regular},
        {"a minimised window keeps it regular", true, true, 2, false, ActivationPolicy::regular},
        {"a dialog left open does not", true, true, 3, false, ActivationPolicy::accessory},
        {"a job running keeps it regular", true, true, 0, true, ActivationPolicy::regular},
        {"no tray on the desktop: no tray-only state", true, false, 0, false, ActivationPolicy::regular},
        {"the setting off", false, true, 0, false, ActivationPolicy::regular},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Drops the windows of earlier rows, which would otherwise count as other windows still
        // open.
        m_windows.clear();
        // Each row starts from the regular policy, so a row expecting regular really checks that
        // nothing switched it.
        windows().setPolicy(ActivationPolicy::regular);
        settings().setMenuBar(row.setting);
        desktopWithTray(row.tray);
        QWindow *closing = open();
        // Codes 1 and 2 open a titled window, normal or minimised; code 3 opens a dialog.
        if (row.other == 1 || row.other == 2)
            open()->setWindowStates(row.other == 2 ? Qt::WindowMinimized : Qt::WindowNoState);
        if (row.other == 3)
            open(Qt::Dialog);
        // The closing window is still open when this runs, so the policy must not count it.
        windows().updateForClosing(closing, row.jobs);
        EXPECT_EQ(windows().policy(), row.expected);
    }
}

TEST_F(ActivationTest, WithoutATrayTheSettingStaysButBehavesAsOff)
{
    desktopWithTray(false);
    // With no tray the item stays hidden while the stored setting and the default still read as
    // on.
    EXPECT_FALSE(windows().trayItemShown());
    EXPECT_TRUE(settings().menuBar());
    // value_or(true) reads a missing key as on, the same as the setting's default.
    EXPECT_TRUE(defaults().boolean(kImportMenuBar.key()).value_or(true));
    desktopWithTray(true);
    EXPECT_TRUE(windows().trayItemShown());
}

TEST(ImportSettings, MenuBarReadsAStoredBooleanAndWritesOnlyChanges)
{
    const struct {
        const char *rule;
        QJsonValue stored;
        bool expected;
    } rows[] = {
        {"missing reads as on", QJsonValue(QJsonValue::Undefined), true},
        {"a stored false", QJsonValue(false), false},
        {"a stored true", QJsonValue(true), true},
        {"a text is no Boolean", QJsonValue(QStringLiteral("false")), true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        TempDir dir;
        Defaults defaults(dir.file("settings.json"));
        // The Undefined row stores nothing, so the key is missing.
        if (!row.stored.isUndefined())
            defaults.setObject(kImportMenuBar.key(), row.stored);
        ImportSettings settings(defaults);
        EXPECT_EQ(settings.menuBar(), row.expected);
    }

    TempDir dir;
    Defaults defaults(dir.file("settings.json"));
    ImportSettings settings(defaults);
    QSignalSpy writes(&defaults, &Defaults::changed);
    QSignalSpy changes(&settings, &ImportSettings::menuBarChanged);
    // The setting already holds true by default, so this write should reach neither spy.
    settings.setMenuBar(true);
    EXPECT_EQ(writes.count(), 0) << "setting the value it holds writes nothing";
    settings.setMenuBar(false);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    // Flushed, then read back by a new Defaults on the same file, so the false must have reached
    // the disk.
    defaults.flush();
    EXPECT_EQ(Defaults(dir.file("settings.json")).boolean(kImportMenuBar.key()), false);
}
