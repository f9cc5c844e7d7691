#pragma once

#include "platform/SettingKey.h"

#include <QObject>

namespace quorl
{

// Keep Quorl running in the tray when its last window closes.
inline constexpr SettingKey<bool> kImportMenuBar{"importMenuBar", true};

// The import settings. For now only the one the application shell reads: whether Quorl stays in the tray.
class ImportSettings : public QObject
{
    Q_OBJECT
public:
    explicit ImportSettings(Defaults &defaults, QObject *parent = nullptr);

    // On the standard settings, created on first use and never released.
    static ImportSettings &shared();

    // Keep Quorl running in the tray (kImportMenuBar), true unless a false Boolean is stored.
    bool menuBar() const { return m_menuBar; }

    // Writes a changed value back to the setting.
    void setMenuBar(bool value);

Q_SIGNALS:
    void menuBarChanged();

private:
    Defaults &m_defaults;
    bool m_menuBar;
};

} // namespace quorl
