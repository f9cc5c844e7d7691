#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorl::FileTags
{

// The tags a file manager shows on a file, kept in the "user.xdg.tags" extended attribute as
// comma-separated names (the convention Dolphin, Baloo and Nautilus share).
inline constexpr const char *kAttribute = "user.xdg.tags";

// The file's tags in stored order; an empty list when it has none. nullopt when they cannot be read
// (no such file, a filesystem without user attributes, no permission).
std::optional<QStringList> read(const QString &path);
// The same for a path in the filesystem's encoding: a folder listing reads every photo's tags without
// converting each path to text and back.
std::optional<QStringList> read(const char *encodedPath);

// Replaces the file's tags with these, in this order (an empty list removes the attribute).
// False when the filesystem refuses (vfat/exFAT cards, read-only mounts) or the file is gone.
// errorCode receives errno on failure when given.
bool write(const QString &path, const QStringList &tags, int *errorCode = nullptr);

// Parses and formats the attribute's value; empty names are dropped, order and case are kept.
QStringList parse(const QByteArray &value);
QByteArray format(const QStringList &tags);

} // namespace quorl::FileTags
