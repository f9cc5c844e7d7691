/*
 * Sends taskbar progress over the session bus through a Gate that remembers the last fraction sent
 * and drops small moves. show keeps one Gate for the whole process, so every caller shares it.
 */
#include "platform/LauncherProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>

namespace quorl::LauncherProgress
{

namespace
{

void send(const Update &update)
{
    const QString desktopFile = QGuiApplication::desktopFileName();
    if (desktopFile.isEmpty())
        return; // no entry to speak for
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/quorl/Quorl/LauncherEntry"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), update.progress);
    properties.insert(QStringLiteral("progress-visible"), update.visible);
    signal << QStringLiteral("application://%1.desktop").arg(desktopFile) << properties;
    bus.send(signal);
}

} // namespace

std::optional<Update> Gate::next(std::optional<double> fraction)
{
    // Clearing sends only while a bar shows, as progress 0 and not visible; a second clear sends
    // nothing.
    if (!fraction) {
        if (!m_shown)
            return std::nullopt;
        m_shown.reset();
        return Update{0, false};
    }
    // The first fraction is always sent. With 0.500 shown, 0.503 is dropped, while 0.505 is sent
    // and becomes the new reference.
    if (m_shown && std::abs(*m_shown - *fraction) < kStep)
        return std::nullopt;
    m_shown = fraction;
    return Update{*fraction, true};
}

void show(std::optional<double> fraction)
{
    static Gate gate;
    if (const std::optional<Update> update = gate.next(fraction))
        send(*update);
}

} // namespace quorl::LauncherProgress
