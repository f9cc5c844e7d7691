#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quorl::FreedesktopThumbnails
{

// The thumbnails that file managers and other desktop programs keep under $XDG_CACHE_HOME/thumbnails
// (the freedesktop.org thumbnail specification): one PNG per file and size folder, named by the MD5 of
// the file's URI, valid while its Thumb::URI and Thumb::MTime match the file. Quorl only reads them.

// The file's URI as the freedesktop thumbnail standard hashes it: "file://" and the escaped absolute path, exactly as
// GLib writes it (the thumbnailers of GNOME, Xfce and KDE agree on this form).
QByteArray uri(const QString &path);

// Where the thumbnail of path would be in one size folder ("normal", "large", "x-large", "xx-large").
QString thumbnailPath(const QString &path, const QString &flavour);

// A valid thumbnail of the file whose longer side is at most pixels, or nothing. Size folders of at
// least pixels are tried from the smallest up; with acceptSmaller the smaller folders too, largest first
// (for a file whose content may not be read, a small thumbnail is better than none). Only the file's
// status is read, never its content. Larger thumbnails are scaled down.
std::optional<QImage> lookup(const QString &path, int pixels, bool acceptSmaller);

} // namespace quorl::FreedesktopThumbnails
