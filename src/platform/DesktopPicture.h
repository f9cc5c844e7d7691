#pragma once

// The desktop's own picture setting. GNOME and its relatives (Unity, Budgie, Pantheon) keep it in
// org.gnome.desktop.background (picture-uri, and picture-uri-dark where the schema has it), Cinnamon in
// org.cinnamon.desktop.background, MATE in org.mate.background; each is written with the gsettings tool,
// always as an argument list, the value quoted as a GVariant string so that no name can change what is set.

#include <QString>

namespace quorl::DesktopPicture
{

// Makes the image file the desktop picture of every screen. False with a reason when the desktop is not
// one of the above (XDG_CURRENT_DESKTOP), gsettings is missing, or a write fails; the screens written
// before a failure stay changed. named, when given, tells whether any setting names the file now.
bool set(const QString &imagePath, QString *error = nullptr, bool *named = nullptr);

// The text gsettings parses back into exactly this string.
QString gvariantString(const QString &text);

} // namespace quorl::DesktopPicture
