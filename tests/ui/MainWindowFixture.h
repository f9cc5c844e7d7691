#pragma once

// A main window on a browser of its own settings file, shown on the test's screen.

#include "TestSupport.h"
#include "app/ui/MainWindow.h"
#include "model/Browser.h"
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

    // A browser with no Pictures folder to seed: it starts with nothing open unless "lastFolder" says.
    Browser &browser()
    {
        if (!m_browser)
            m_browser = std::make_unique<Browser>(defaults, [] {
                return QString();
            });
        return *m_browser;
    }

    MainWindow &window()
    {
        if (!m_window) {
            m_window = std::make_unique<MainWindow>(browser());
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return *m_window;
    }

    // The window and browser of a new run of Quorl on the same settings.
    void restart()
    {
        m_window.reset();
        m_browser.reset();
    }

    TempDir settings;
    TempDir dir;
    Defaults defaults;

private:
    std::unique_ptr<Browser> m_browser;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace quorl::test
