#pragma once

// Quorl as a login item: an autostart desktop entry for the application id in $XDG_CONFIG_HOME/autostart,
// whose command carries the login option so that a login start stays quietly in the tray.

#include <QString>

#include <optional>

namespace quorl::LoginItem
{

// $XDG_CONFIG_HOME/autostart/org.quorl.Quorl.desktop
QString autostartFile();

// The entry exists as a regular file.
bool isEnabled();

// The entry's text for the program at path: its Exec line quotes the path as the desktop entry
// specification asks and adds the login option.
QByteArray entry(const QString &program);

// Writes the entry for the running program, or removes it; the reason when that failed, none otherwise.
std::optional<QString> setEnabled(bool on);

} // namespace quorl::LoginItem
