#pragma once

// An application context of the test's own: its settings, its thumbnail cache in a folder of its own, a
// shell that records what was asked of the windows, a desktop answered from memory (FakeDesktop), and no
// Pictures folder, so that nothing opens at start unless the test stored a last folder first. Every test
// builds its own; nothing is shared between tests.

#include "FakeDesktop.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"
#include "platform/Sound.h"

#include <functional>
#include <memory>

namespace quorl::test
{

class TestContext
{
public:
    // options' cache folder and desktop are the context's own when they name none.
    explicit TestContext(Defaults &defaults, AppContext::Options options = {})
        : context(defaults, shell, withOwn(std::move(options), cache.path(), desktop))
    {
    }

    TempDir cache;
    RecordingShell shell;
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    AppContext context;

private:
    static AppContext::Options withOwn(
        AppContext::Options options, const QString &folder, const std::shared_ptr<FakeDesktop> &desktop)
    {
        if (options.cacheFolder.isEmpty())
            options.cacheFolder = folder;
        if (!options.desktop)
            options.desktop = desktop;
        return options;
    }
};

// A test context on a settings file of its own, made on first use so that a test can store settings first.
class OwnContext
{
public:
    Defaults &defaults()
    {
        if (!m_defaults)
            m_defaults = std::make_unique<Defaults>(m_settings.file(QStringLiteral("settings.json")));
        return *m_defaults;
    }

    // Options apply when the context is made: set them before the first use.
    AppContext::Options options;

    AppContext &context()
    {
        if (!m_context)
            m_context = std::make_unique<TestContext>(defaults(), options);
        return m_context->context;
    }

    RecordingShell &shell()
    {
        context();
        return m_context->shell;
    }

    FakeDesktop &desktop()
    {
        context();
        return *m_context->desktop;
    }

    // The context's beep, silent: a test reads how often the context refused.
    Sound &sound() { return context().sound(); }

private:
    TempDir m_settings;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<TestContext> m_context;
};

} // namespace quorl::test
