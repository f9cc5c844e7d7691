#pragma once

#include <QObject>

namespace quorl
{

class Defaults;

// The import settings. For now only the one the application shell reads: whether Quorl stays in the tray.
class ImportSettings : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kMenuBarKey = "importMenuBar";
    static constexpr bool kDefaultMenuBar = true;

    explicit ImportSettings(Defaults &defaults, QObject *parent = nullptr);

    // On the standard settings, created on first use and never released.
    static ImportSettings &shared();

    // Keep Quorl running in the tray: "importMenuBar", true unless a false Boolean is stored.
    bool menuBar() const { return m_menuBar; }

    // Writes a changed value back under "importMenuBar".
    void setMenuBar(bool value);

Q_SIGNALS:
    void menuBarChanged();

private:
    Defaults &m_defaults;
    bool m_menuBar;
};

} // namespace quorl
