#pragma once

// A photo's flag as its files carry it: the file manager's "Pick" and "Reject" tags. Plain file work, safe
// on any thread.

#include "browserstate/BrowserTypes.h"

#include <QStringList>

#include <optional>

namespace quorl::FlagTags
{

// Writes the flag as the file's "Pick"/"Reject" tag, keeping every other tag. False when the tags could not
// be read or written (the file is then left as it was); the caller reports it.
bool write(Flag flag, const QString &file);
// The flag the files' tags give now ("Reject" wins); none when no file's tags can be read.
std::optional<Flag> onDisk(const QStringList &files);

// The flag one file's tags give: reject for a "Reject" tag, else pick for a "Pick" tag, else none.
Flag ofTags(const QStringList &tags);
// The flag of a photo of several files, from its files' flags: a reject on any file wins, then a pick.
Flag combined(Flag a, Flag b);

} // namespace quorl::FlagTags
