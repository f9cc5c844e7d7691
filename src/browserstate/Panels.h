#pragma once

// The main window's switchable panes and overlays: the sidebar, the filmstrip, the info panel and the
// clipping overlay. Each switch is stored as it changes, so the window comes back as it was left.

#include <QObject>

#include <optional>

namespace quorl
{

class Defaults;

class Panels : public QObject
{
    Q_OBJECT
public:
    // Panel visibility remembered while toggleAllPanels() keeps all three hidden.
    struct Switches {
        bool sidebar = true;
        bool filmstrip = true;
        bool info = true;
    };

    explicit Panels(Defaults &defaults, QObject *parent = nullptr);

    bool showClipping() const { return m_showClipping; }

    void setShowClipping(bool value);

    bool showInfo() const { return m_showInfo; }

    void setShowInfo(bool value);

    bool showSidebar() const { return m_showSidebar; }

    void setShowSidebar(bool value);

    bool showFilmstrip() const { return m_showFilmstrip; }

    void setShowFilmstrip(bool value);

    bool allPanelsHidden() const { return !m_showSidebar && !m_showFilmstrip && !m_showInfo; }

    // Hides the sidebar, filmstrip and info panel, or brings back the ones shown before.
    void toggleAllPanels();

    std::optional<Switches> panelsBeforeHiding() const { return m_panelsBeforeHiding; }

Q_SIGNALS:
    void showClippingChanged();
    void showInfoChanged();
    void showSidebarChanged();
    void showFilmstripChanged();

private:
    Defaults &m_defaults;
    bool m_showClipping = false;
    bool m_showInfo = true;
    bool m_showSidebar = true;
    bool m_showFilmstrip = true;
    std::optional<Switches> m_panelsBeforeHiding;
};

} // namespace quorl
