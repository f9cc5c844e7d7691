#pragma once

#include "import/MediaFile.h"

#include <QString>

namespace quorl::ImportPattern
{

// The pattern with every token replaced, in this order, each over the whole text so far: {YYYY} {YY} {MM}
// {DD} {hh} {mm} {ss} (the file's date in the local time zone), {NAME} (file name without extension),
// {EXT} (its extension in upper case), {TYPE} ("Photos" or "Videos"), {CARD} (the source's name, unchanged
// and never searched again). Anything else stays as typed.
QString expand(const QString &pattern, const MediaFile &file, const QString &card);

// The destination below the library folder: the expanded folder pattern's pieces (":" made "-", trimmed,
// blank, "." and ".." pieces dropped), then the expanded name pattern ("/" and ":" made "-", trimmed; the
// file's own name when that is empty or hidden) with the source's extension. Never empty, never absolute and
// never climbing out, whatever the patterns, the card name and the file name hold.
QString relativePath(
    const MediaFile &file, const QString &folderPattern, const QString &namePattern, const QString &card);

} // namespace quorl::ImportPattern
