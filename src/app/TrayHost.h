#pragma once

// Whether the desktop has a tray to show Quorl's icon in, followed as the tray's host comes and goes: a panel
// that starts after Quorl (a login where Quorl starts first), one that restarts, one that is closed. Two kinds
// of host are heard of: a StatusNotifierWatcher on the session bus with a host registered (KDE, GNOME's
// AppIndicator extension, Xfce, LXQt, …), and on X11 the X server's own tray (the XEmbed selection
// "_NET_SYSTEM_TRAY_S0"). Main thread only.
//
// Qt decides once per run whether its tray icons go over D-Bus, the first time it is asked (by
// QSystemTrayIcon::isSystemTrayAvailable() or by a QSystemTrayIcon made): asked while no host runs, it never
// uses a host that comes later. So Qt is asked only once a host is known here, and this is the one place that
// asks it.

#include <QByteArray>
#include <QObject>

#include <memory>

namespace quorl
{

class TrayHost : public QObject
{
    Q_OBJECT
public:
    explicit TrayHost(QObject *parent = nullptr);
    ~TrayHost() override;

    // As last heard; asks nothing.
    bool available() const { return m_available; }

Q_SIGNALS:
    // available() changed.
    void changed();

private Q_SLOTS:
    // The same as askNow(), answered later: when the watcher or its hosts change.
    void askLater();

private:
    class X11Tray;

    // Asks the StatusNotifierWatcher whether a host is registered; blocking: only at start, and within 1 s.
    void askNow();
    // Takes the answer (none: no watcher, or no answer).
    void heard(bool hostRegistered);
    void decide();

    bool m_hostRegistered = false;
    bool m_available = false;
    quint64 m_asked = 0; // the latest question; older answers are dropped
    std::unique_ptr<X11Tray> m_x11;
};

} // namespace quorl
