#include "shell/Activation.h"

#include "TestSupport.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"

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
    void SetUp() override
    {
        Activation::setPolicy(ActivationPolicy::regular);
        Activation::setTrayProbe({});
        Activation::setFullScreenWindowProbe({});
        ImportSettings::shared().setMenuBar(true);
    }

    void TearDown() override { SetUp(); }

    // A shown top-level window of the given type and flags.
    QWindow *open(Qt::WindowFlags flags = Qt::Window)
    {
        auto window = std::make_unique<QWindow>();
        window->setFlags(flags);
        window->resize(200, 100);
        window->show();
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }

    std::vector<std::unique_ptr<QWindow>> m_windows;
};

} // namespace

TEST_F(ActivationTest, OnlyTitledWindowsAndTheFullScreenViewerCount)
{
    QWindow *fullScreen = open(Qt::Window | Qt::FramelessWindowHint);
    Activation::setFullScreenWindowProbe([fullScreen] {
        return fullScreen;
    });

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
        EXPECT_EQ(Activation::counts(open(row.flags)), row.counts);
    }
    EXPECT_TRUE(Activation::counts(fullScreen)) << "the full-screen viewer counts without a title bar";
    EXPECT_FALSE(Activation::counts(nullptr));
}

TEST_F(ActivationTest, TrayOnlyAfterTheLastWindowClosesWhileTheTrayIconShows)
{
    const struct {
        const char *rule;
        bool setting;
        bool tray;
        int other; // 0 none, 1 a titled window, 2 a minimised titled window, 3 a dialog
        ActivationPolicy expected;
    } rows[] = {
        {"tray icon shown, nothing else open", true, true, 0, ActivationPolicy::accessory},
        {"another titled window keeps Quorl regular", true, true, 1, ActivationPolicy::regular},
        {"a minimised window keeps it regular", true, true, 2, ActivationPolicy::regular},
        {"a dialog left open does not", true, true, 3, ActivationPolicy::accessory},
        {"no tray on the desktop: no tray-only state", true, false, 0, ActivationPolicy::regular},
        {"the setting off", false, true, 0, ActivationPolicy::regular},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        m_windows.clear();
        Activation::setPolicy(ActivationPolicy::regular);
        ImportSettings::shared().setMenuBar(row.setting);
        Activation::setTrayProbe([tray = row.tray] {
            return tray;
        });
        QWindow *closing = open();
        if (row.other == 1 || row.other == 2)
            open()->setWindowStates(row.other == 2 ? Qt::WindowMinimized : Qt::WindowNoState);
        if (row.other == 3)
            open(Qt::Dialog);
        Activation::updateForClosing(closing);
        EXPECT_EQ(Activation::policy(), row.expected);
    }
}

TEST_F(ActivationTest, WithoutATrayTheSettingStaysButBehavesAsOff)
{
    Activation::setTrayProbe([] {
        return false;
    });
    EXPECT_FALSE(Activation::trayItemShown());
    EXPECT_TRUE(ImportSettings::shared().menuBar());
    EXPECT_TRUE(Defaults::standard().boolean(kImportMenuBar.key()).value_or(true));
    Activation::setTrayProbe([] {
        return true;
    });
    EXPECT_TRUE(Activation::trayItemShown());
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
    settings.setMenuBar(true);
    EXPECT_EQ(writes.count(), 0) << "setting the value it holds writes nothing";
    settings.setMenuBar(false);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Defaults(dir.file("settings.json")).boolean(kImportMenuBar.key()), false);
}
