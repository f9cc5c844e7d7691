/*
 * Reads the four panel switches from the stored defaults at construction and writes each one back
 * on every setter call, emitting its change signal only when the value actually differs.
 * toggleAllPanels() saves the sidebar, filmstrip and info switches before hiding them, then
 * restores them through the same setters once all three are hidden; the clipping overlay takes no
 * part in the toggle.
 */
#include "browserstate/Panels.h"

#include "browserstate/BrowserSettings.h"
#include "platform/Defaults.h"

namespace quorl
{

namespace
{

// Stores the value and reports whether it changed; the setting is written on every assignment.
bool assign(bool &field, bool value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

Panels::Panels(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    using namespace BrowserSettings;
    // Clipping reads its key through boolReading(), while the other three use their setting's own
    // read().
    m_showClipping = m_defaults.boolReading(kShowClipping.key());
    m_showInfo = kShowInfo.read(m_defaults);
    m_showSidebar = kShowSidebar.read(m_defaults);
    m_showFilmstrip = kShowFilmstrip.read(m_defaults);
}

void Panels::setShowClipping(bool value)
{
    if (assign(m_showClipping, value))
        Q_EMIT showClippingChanged();
    BrowserSettings::kShowClipping.write(m_defaults, value);
}

void Panels::setShowInfo(bool value)
{
    if (assign(m_showInfo, value))
        Q_EMIT showInfoChanged();
    BrowserSettings::kShowInfo.write(m_defaults, value);
}

void Panels::setShowSidebar(bool value)
{
    if (assign(m_showSidebar, value))
        Q_EMIT showSidebarChanged();
    BrowserSettings::kShowSidebar.write(m_defaults, value);
}

void Panels::setShowFilmstrip(bool value)
{
    if (assign(m_showFilmstrip, value))
        Q_EMIT showFilmstripChanged();
    BrowserSettings::kShowFilmstrip.write(m_defaults, value);
}

void Panels::toggleAllPanels()
{
    if (allPanelsHidden()) {
        // With nothing saved, as when the panels were hidden one by one, all three come back,
        // since each Switches field defaults to true.
        const Switches before = m_panelsBeforeHiding.value_or(Switches{});
        setShowSidebar(before.sidebar);
        setShowFilmstrip(before.filmstrip);
        setShowInfo(before.info);
        m_panelsBeforeHiding.reset();
        return;
    }
    m_panelsBeforeHiding = Switches{m_showSidebar, m_showFilmstrip, m_showInfo};
    setShowSidebar(false);
    setShowFilmstrip(false);
    setShowInfo(false);
}

} // namespace quorl
