#pragma once

// Whether a file found at a destination is the file about to be copied there. Imports, import backups and
// the backup copier skip a copy only for the same file: a second camera body of one model writes the same
// names, and uncompressed RAW files of one model all have one size, so name and size alone take one photo
// for another; and a card keeps times in whole or even seconds, so two bodies' photos a second apart can
// have one time too. Where name, size and time agree, a sample of the bytes decides.

#include <QString>

#include <optional>

namespace quorl::FileMatch
{

// How finely a file system keeps modification times: FAT12/16/32 in 2-second steps, exFAT in 10 ms steps,
// the others (ext4, btrfs, XFS, NTFS, tmpfs…) to the microsecond or finer.
enum class TimeSteps { fine, exfat, fat };

// The step of those times, in nanoseconds: a copy's time lies less than one step from its original's.
qint64 stepNs(TimeSteps steps);

// The kind of the file system that holds path (statfs); fine when it cannot be told.
TimeSteps timeSteps(const QString &path);

// What the attributes of a regular file tell about its content.
struct Stamp {
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    TimeSteps steps = TimeSteps::fine; // of the file system it lies on
    bool operator==(const Stamp &) const = default;
};

// The stamp of a regular file (lstat: a symlink is none); none for anything else or when it cannot be read.
std::optional<Stamp> stamp(const QString &path);

enum class Likeness {
    different, // sizes differ: another file
    same, // one size, modification times equal to the coarser step of the two file systems: a sample decides
    unsure, // one size, other times: only all the bytes can tell
};

// Quorl's copies keep the modification time, and a file system keeps it only to its own step, so a copy's
// time lies less than the coarser step of the two file systems from its original's: 2 s only where one of
// them is FAT, 10 ms where one is exFAT, 1 µs elsewhere. Times that agree do not make one photo of two: a
// card read through FUSE tells whole seconds whatever it keeps, and a file damaged in place keeps its
// time. Reads nothing but the stamps.
Likeness compare(const Stamp &a, const Stamp &b);

// The bytes of a sample taken where two photos of one camera differ even when taken in one second: the first
// kSampleBytes (the metadata: capture time to the sub-second, shutter count, the preview) and the last
// kSampleBytes (the end of the image data, where a write cut short or damage in place shows). Files of up to
// twice that size are compared whole. False when the sizes differ or either cannot be read; worker threads.
inline constexpr qint64 kSampleBytes = 16 * 1024;
bool sameSample(const QString &a, const QString &b);

// Both files' bytes, streamed and compared; false when either cannot be read to its end. Reads both files
// whole: worker threads only.
bool sameBytes(const QString &a, const QString &b);

// Asks the kernel to start reading what sameContent() will read of both files for likeness (the samples),
// and returns at once: a caller that asks for the next files before comparing these has their reads
// overlap instead of waiting for each in turn.
void readAhead(const QString &a, const QString &b, Likeness likeness);

// What the bytes say after compare() said likeness: never the same for different, the sample (sameSample())
// for same, all the bytes (sameBytes()) for unsure. Worker threads only.
bool sameContent(const QString &a, const QString &b, Likeness likeness);

// The file at b is the file at a: both regular files of one size whose times agree (compare()) and whose
// samples agree, or, when the times differ, whose bytes are all equal. Worker threads only.
bool sameFile(const QString &a, const QString &b);

} // namespace quorl::FileMatch
