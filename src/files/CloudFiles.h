#pragma once

// Files kept by cloud-storage sync clients. On Linux such clients (FUSE mounts and file-provider folders)
// leave online-only files as placeholders: a regular file with a size but no allocated blocks, whose
// content the client fetches when it is read.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quorl
{

// How much of a folder in cloud storage is on this computer.
enum class FolderCloudState { local, partial, cloudOnly };

} // namespace quorl

namespace quorl::CloudFiles
{

// The display name of the provider that keeps this path, or none outside cloud locations: "iCloud Drive"
// below ".../Library/Mobile Documents", and below ".../Library/CloudStorage/" a name from the provider's
// folder ("OneDrive", "Dropbox", "Google Drive", "Box", else the folder name up to its first "-", or
// "the cloud"). String work only.
std::optional<QString> provider(const QString &path);

// True when lstat shows an online-only placeholder: a regular file with a size and no allocated blocks.
// Reads no content, follows no symlink; an entry that cannot be read is not online-only.
bool isCloudOnly(const QString &path);

// Brings an online-only file onto this computer; blocks (never call it on the main thread). A file that is
// not online-only gives true at once. Otherwise the fetch backend reads through the file, and the result
// is true when the file is no longer a placeholder afterwards (or is gone), false when the read did not
// take place or the file is still a placeholder.
bool download(const QString &path);

// What download() uses to make the sync client fetch a file: returns whether the read took place.
// The standard one reads a single byte with a time limit (kFetchTimeLimit). Tests put their own in place;
// an empty function restores the standard one. Set it before any download runs.
using FetchBackend = std::function<bool(const QString &path)>;
void setFetchBackend(FetchBackend backend);

inline constexpr std::chrono::seconds kFetchTimeLimit{60};

// The standard fetch: opens the file (never through a symlink) and reads one byte on a thread of its own;
// false when it cannot be opened or the read has not returned within the limit. A read that outlives the
// limit finishes on its own and closes the file.
bool readOneByte(const QString &path, std::chrono::milliseconds limit);

// The cloud state of a folder: none outside cloud storage or when nothing can be judged. Does file-system
// work: never call it on the main thread.
std::optional<FolderCloudState> folderState(const QString &folder);

} // namespace quorl::CloudFiles
