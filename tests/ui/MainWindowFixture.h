#pragma once

// The application as main() builds it, on a settings file and a thumbnail cache of its own and without a
// Pictures folder, with its main window shown on the test's screen.

#include "RecordingShell.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "platform/Defaults.h"

#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace quorl::test
{

class MainWindowFixture : public ::testing::Test
{
protected:
    MainWindowFixture()
        : defaults(settings.file(QStringLiteral("settings.json")))
    {
    }

    // Made on first use, so that a test can store settings first.
    Application &application()
    {
        if (!m_application) {
            Application::Options options = applicationOptions(cache.path());
            options.answers = &answers;
            m_application = std::make_unique<Application>(defaults, options);
        }
        return *m_application;
    }

    AppContext &context() { return application().context(); }

    Browser &browser() { return context().browser(); }

    MainWindow &window()
    {
        MainWindow *window = application().scenes().mainWindow();
        if (!m_exposed) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            m_exposed = true;
        }
        return *window;
    }

    // The application of a new run of Quorl on the same settings.
    void restart()
    {
        m_application.reset();
        m_exposed = false;
    }

    TempDir settings;
    TempDir cache;
    TempDir dir;
    Defaults defaults;
    // What the user answers.
    RecordingShell answers;

private:
    std::unique_ptr<Application> m_application;
    bool m_exposed = false;
};

} // namespace quorl::test
