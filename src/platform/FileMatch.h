#pragma once

// Whether a file found at a destination is the file about to be copied there. Imports, import backups and
// the backup copier skip a copy only for the same file: a second camera body of one model writes the same
// names, and uncompressed RAW files of one model all have one size, so name and size alone take one photo
// for another.

#include <QString>

#include <optional>

namespace quorl::FileMatch
{

// What the attributes of a regular file tell about its content.
struct Stamp {
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    bool operator==(const Stamp &) const = default;
};

// The stamp of a regular file (lstat: a symlink is none); none for anything else or when it cannot be read.
std::optional<Stamp> stamp(const QString &path);

enum class Likeness {
    different, // sizes differ: another file
    same, // one size, modification times less than 2 s apart
    unsure, // one size, other times: only the bytes can tell
};

// Quorl's copies keep the modification time, and a FAT card or backup disk keeps it in 2-second steps, so a
// copy's time lies less than 2 s from its original's wherever it went. Reads nothing but the stamps.
Likeness compare(const Stamp &a, const Stamp &b);

// Both files' bytes, streamed and compared; false when either cannot be read to its end. Reads both files
// whole: worker threads only.
bool sameBytes(const QString &a, const QString &b);

// The file at b is the file at a: both regular files of one size whose times agree (compare()), or, when
// the times differ, whose bytes are equal. Reads the files only in that last case; worker threads only.
bool sameFile(const QString &a, const QString &b);

} // namespace quorl::FileMatch
