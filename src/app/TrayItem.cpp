/*
 * Shows Quorl's tray icon while AppWindows says it is wanted. It makes the QSystemTrayIcon and its
 * QMenu on first need and hands both to TrayMenu, which keeps their label and items current.
 * refresh() runs at construction and on each change of the menu-bar setting, and after that it
 * only hides or shows the icon it made.
 */
#include "app/TrayItem.h"

#include "app/TrayMenu.h"
#include "import/ImportSettings.h"
#include "shell/AppWindows.h"
#include "widgets/Symbols.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace quorl
{

TrayItem::TrayItem(ImportSettings &settings,
    ImportState &importState,
    Activity &activity,
    const AppWindows &windows,
    const AppCommands &commands,
    QObject *parent)
    : QObject(parent)
    , m_importState(importState)
    , m_activity(activity)
    , m_windows(windows)
    , m_commands(commands)
{
    connect(&settings, &ImportSettings::menuBarChanged, this, &TrayItem::refresh);
    refresh();
}

TrayItem::~TrayItem() = default;

bool TrayItem::isShown() const
{
    return m_tray && m_tray->isVisible();
}

void TrayItem::refresh()
{
    // Taken before any change, so that a call that leaves the visibility as it was emits nothing.
    const bool before = isShown();
    const bool wanted = m_windows.trayItemShown();
    if (wanted && !m_tray) {
        // Made on first need: a tray icon registers itself with the desktop as soon as it exists.
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setToolTip(QStringLiteral("Quorl"));
        m_tray->setIcon(
            Symbols::icon(QStringLiteral("sdcard"), QApplication::palette().color(QPalette::WindowText), 22));
        m_menu = std::make_unique<QMenu>();
        m_tray->setContextMenu(m_menu.get());
        TrayMenu::install(*m_tray, *m_menu, m_importState, m_activity, m_commands);
    }
    // Also runs right after the icon is made, so a new icon appears in the same call.
    if (m_tray)
        m_tray->setVisible(wanted);
    if (isShown() != before)
        Q_EMIT shownChanged();
}

} // namespace quorl
