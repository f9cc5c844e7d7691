#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quorl
{

class Activity;
class AppCommands;
class AppWindows;
class ImportSettings;
class ImportState;

// Quorl's tray icon, which keeps it reachable (and noticing cards) while no window is open. It is there
// while the setting kImportMenuBar is on (also when it was never stored) and the desktop has a tray to
// show it in; it goes when the setting turns off or the tray's host goes, and comes back with them. Its label
// and menu come from TrayMenu.
class TrayItem : public QObject
{
    Q_OBJECT
public:
    // The setting's changes come from settings, whether the item is wanted from windows; the menu reads the
    // cards of importState and the jobs of activity, and runs its rows through commands.
    TrayItem(ImportSettings &settings,
        ImportState &importState,
        Activity &activity,
        const AppWindows &windows,
        const AppCommands &commands,
        QObject *parent = nullptr);
    ~TrayItem() override;

    bool isShown() const;

    // Null until the item was first shown.
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }

    // Shows or hides the item as the setting and the desktop say now.
    void refresh();

Q_SIGNALS:
    // isShown() changed.
    void shownChanged();

private:
    ImportState &m_importState;
    Activity &m_activity;
    const AppWindows &m_windows;
    const AppCommands &m_commands;
    // The menu outlives the icon that shows it.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace quorl
