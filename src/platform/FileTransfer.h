#pragma once

#include <QString>

#include <functional>

namespace quorl::FileTransfer
{

// Told the bytes of each step of a copy as they are handed to the disk; false cuts the copy short there (it then
// fails with "Operation canceled" and its temporary goes). A copy that may be stopped, or whose disk may stop
// answering, is watched through it: a step at a time, never a whole file.
using Step = std::function<bool(qint64 bytes)>;

// Copies one regular file to a new name: the bytes go into the hidden temporary tempPath(to), which is
// flushed, checked for its size and renamed into place without replacing anything; a temporary of that name
// left by a copy that was cut short is removed first, one another running copy holds is left to it
// (FileOps::createTemporaryOrFresh()). The copy keeps
// the modification time and the user.* extended attributes (tags); a target filesystem without extended
// attributes (vfat/exFAT cards) is tolerated. The source is never followed through a symlink. On any
// failure the temporary is removed and false is returned; error (when given) then says why. step (when given) is
// told each step of the bytes, and may cut the copy short.
bool copyFile(const QString &from, const QString &to, QString *error = nullptr);
bool copyFile(const QString &from, const QString &to, QString *error, const Step &step);

// The temporary of a copy to this target: FileOps::temporaryPath(to, "copy"), "." + its name + ".quorl-copy"
// beside it, the same name every time, so that a later copy finds a leftover again.
QString tempPath(const QString &to);

// The same through a temporary of the caller's choice (FileOps::temporaryPath() of another kind), for
// callers whose leftovers must be found again by name. sizeMismatch (when given) is set when the flushed copy's size
// differed from the source's, to tell that apart from the system's errors.
bool copyFile(const QString &from,
    const QString &to,
    const QString &temp,
    QString *error,
    bool *sizeMismatch = nullptr,
    const Step &step = {});

// Moves a file or folder to a new name without replacing anything: a rename on one filesystem; across
// filesystems a regular file is copied as copyFile() does and the source removed only after the copy
// is in place (a source another program removed meanwhile leaves the move done). On failure the source
// stays where it was.
bool moveFile(const QString &from, const QString &to, QString *error = nullptr);

// The first half of a move, for callers that move several files as one: the file takes its new name by a
// rename on one filesystem; across filesystems it is copied as copyFile() does and the source stays
// (*copied set), for the caller to remove once every file of its set arrived, or to keep by removing the
// copy. On failure nothing changed.
bool placeFile(const QString &from, const QString &to, bool *copied, QString *error = nullptr);

} // namespace quorl::FileTransfer
