#pragma once

// Files kept by cloud-storage sync clients. On Linux such clients (FUSE mounts and file-provider folders)
// leave online-only files as placeholders: a regular file with a size but no allocated blocks, whose
// content the client fetches when it is read.

#include <QMutex>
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
// "the cloud"). On Linux also where sync clients keep their files: inside a sync client's FUSE mount
// (SyncMounts: rclone, onedriver, google-drive-ocamlfuse, gvfs's Google Drive and OneDrive) and inside the
// clients' usual folders in the home folder (~/Dropbox, ~/Nextcloud, ~/OneDrive, ~/pCloudDrive), named by
// the client's type where it tells, else by the folder's name through the same table. String work only
// (the mount table is cached): safe on the main thread.
std::optional<QString> provider(const QString &path);

// The name the provider table gives a provider's folder: "OneDrive", "Dropbox", "Google Drive", "Box" by
// the prefix of its lower-cased name, else the name up to its first "-", or "the cloud".
QString providerName(const QString &folderName);

// The clients' usual folders in the home folder, by name.
inline constexpr const char *kHomeSyncFolders[] = {"Dropbox", "Nextcloud", "OneDrive", "pCloudDrive"};

// True when lstat shows an online-only placeholder: a regular file with a size and no allocated blocks.
// Reads no content, follows no symlink; an entry that cannot be read is not online-only.
bool isCloudOnly(const QString &path);

// How the sync client is made to fetch a file: returns whether the read took place.
using FetchBackend = std::function<bool(const QString &path)>;
// How the sync client is asked to drop a file's local copy: returns whether it did.
using EvictBackend = std::function<bool(const QString &path)>;

inline constexpr std::chrono::seconds kFetchTimeLimit{60};

// The standard fetch: opens the file (never through a symlink) and reads one byte on a thread of its own;
// false when it cannot be opened or the read has not returned within the limit. A read that outlives the
// limit finishes on its own and closes the file.
bool readOneByte(const QString &path, std::chrono::milliseconds limit);

// The cloud state of a folder: none outside cloud storage or when nothing can be judged. A folder with
// photos is judged by them (none online-only: local, all: cloudOnly, else partial); a folder without photos
// by its first kMaxJudgedSubfolders subfolders in listing order, one level deep, each judged by its own
// photos. Hidden entries are skipped; a folder that cannot be listed counts as empty. Does up to 61
// listings: never call it on the main thread.
std::optional<FolderCloudState> folderState(const QString &folder);

inline constexpr int kMaxJudgedSubfolders = 60;

} // namespace quorl::CloudFiles

namespace quorl
{

// The sync clients as one application context asks them: how an online-only file is fetched and how a local
// copy is dropped. The context owns one and hands it to the services that download and free up space; a
// test sets the backends on its own context's. Safe from any thread; set the backends before any download
// runs.
class CloudClient
{
public:
    // Brings an online-only file onto this computer; blocks (never call it on the main thread). A file that
    // is not online-only gives true at once. Otherwise the fetch backend reads through the file, and the
    // result is true when the file is no longer a placeholder afterwards (or is gone), false when the read
    // did not take place, did not end within the fetch time limit, or the file is still a placeholder.
    bool download(const QString &path) const;

    // Asks the sync client to drop the local copy of a file and keep it online-only; false when it refused
    // or no client can be asked. Quorl itself never deletes, truncates or punches holes in a photo to free
    // space: without an evicting backend every request is refused. Blocks for as long as the backend takes.
    bool evict(const QString &path) const;

    // What download() uses; the standard one reads a single byte (CloudFiles::readOneByte). Whatever the
    // backend, download() waits for it at most the fetch time limit: a stuck client never holds a download
    // worker for good. An empty function restores the standard one.
    void setFetchBackend(CloudFiles::FetchBackend backend);
    // A zero or negative limit restores CloudFiles::kFetchTimeLimit.
    void setFetchTimeLimit(std::chrono::milliseconds limit);
    // What evict() asks; none (the standard) refuses. Clients with an eviction command put theirs.
    void setEvictBackend(CloudFiles::EvictBackend backend);

private:
    mutable QMutex m_lock;
    CloudFiles::FetchBackend m_fetch;
    std::chrono::milliseconds m_limit = CloudFiles::kFetchTimeLimit;
    CloudFiles::EvictBackend m_evict;
};

} // namespace quorl
