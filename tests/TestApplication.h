#pragma once

// The whole application as main() builds it (Application: shell, context, delegate, scenes with the main
// window, tray item), on a settings file and a thumbnail cache of the test's own and without a Pictures
// folder, so that nothing opens at start unless the test stored a last folder first. The test answers the
// questions to the user (RecordingShell) and says whether the desktop has a tray. For the tests of windows,
// the menu bar, the key routing, the tray and the scenes; nothing is shared between tests.

#include "FakeDesktop.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"

#include <memory>

namespace quorl::test
{

// The options of a test's application: the cache in the given folder, no Pictures folder, a desktop
// answered from memory.
inline Application::Options applicationOptions(const QString &cacheFolder)
{
    Application::Options options{false, cacheFolder, [] {
                                     return QString();
                                 }};
    options.desktop = std::make_shared<FakeDesktop>();
    return options;
}

// An application on settings of its own, made on first use so that a test can store settings (and set the
// options) first.
class OwnApplication
{
public:
    Defaults &defaults()
    {
        if (!m_defaults)
            m_defaults = std::make_unique<Defaults>(m_settings.file(QStringLiteral("settings.json")), defaultsTiming);
        return *m_defaults;
    }

    // The settings store's clock: change it before the first use.
    Defaults::Timing defaultsTiming;

    // Options apply when the application is made: change them before the first use. The cache folder is
    // the test's own, and so are the answers unless the options name others.
    Application::Options options = applicationOptions(QString());

    // What the user answers and what the desktop says; a test may change them at any time. A test of the
    // application's own dialogs and desktop turns them off before the first use.
    RecordingShell answers;
    bool answering = true;

    Application &application()
    {
        if (!m_application) {
            Application::Options made = options;
            if (made.cacheFolder.isEmpty())
                made.cacheFolder = m_cache.path();
            if (!made.answers && answering)
                made.answers = &answers;
            m_application = std::make_unique<Application>(defaults(), made);
        }
        return *m_application;
    }

    AppContext &context() { return application().context(); }

    // The main window the application opened (null once it was deleted).
    MainWindow *mainWindow() { return application().scenes().mainWindow(); }

    // Ends the run: the next use makes a new application on the same settings and cache.
    void restart() { m_application.reset(); }

private:
    TempDir m_settings;
    TempDir m_cache;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<Application> m_application;
};

} // namespace quorl::test
