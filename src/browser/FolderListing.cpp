/*
 * Lists a folder with POSIX calls: readdir collects the non-dot names and their d_type, the names
 * are sorted by raw bytes, and each becomes an Entry. fstatat, relative to the still-open
 * directory, runs only when d_type leaves the kind open or a photo's date is needed. Tags are read
 * by full path.
 */
#include "browser/FolderListing.h"

#include "browser/BrowserTypes.h"
#include "platform/FileTags.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::FolderListing
{

namespace
{

// Keeps the undecoded name bytes, so that sorting and fstatat use exactly what readdir returned.
struct Raw {
    QByteArray name;
    unsigned char type;
};

// Closes the directory stream however the listing ends.
struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

} // namespace

std::vector<Entry> list(const QString &folder, bool photoDetails)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folderBytes.constData()));
    if (!dir)
        return {};
    std::vector<Raw> raws;
    while (const dirent *d = ::readdir(dir.get())) {
        if (d->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        raws.push_back({QByteArray(d->d_name), d->d_type});
    }
    std::sort(raws.begin(), raws.end(), [](const Raw &a, const Raw &b) {
        return a.name < b.name;
    });

    // Valid only while dir stays open, which the unique_ptr ensures until return.
    const int dirFd = ::dirfd(dir.get());
    const QByteArray prefix = folderBytes.endsWith('/') ? folderBytes : folderBytes + '/';
    std::vector<Entry> entries;
    entries.reserve(raws.size());
    for (const Raw &raw : raws) {
        Entry entry;
        entry.name = QFile::decodeName(raw.name);

        struct stat st {
        };

        bool haveStat = false;
        // DT_REG needs no stat; a symlink or DT_UNKNOWN is stat'ed with flags 0, which follows
        // links.
        if (raw.type == DT_DIR) {
            entry.isDirectory = true;
        } else if (raw.type != DT_REG) {
            // A symlink or a filesystem that does not say: ask for what the entry leads to.
            haveStat = ::fstatat(dirFd, raw.name.constData(), &st, 0) == 0;
            entry.isDirectory = haveStat && S_ISDIR(st.st_mode);
        }
        if (!entry.isDirectory && photoDetails && hasImageExtension(entry.name)) {
            if (!haveStat)
                haveStat = ::fstatat(dirFd, raw.name.constData(), &st, 0) == 0;
            if (haveStat) {
                // Example: 5 s and 123456789 ns give 5123 ms.
                entry.modified = QDateTime::fromMSecsSinceEpoch(
                    qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
            }
            // Unreadable tags give an empty list.
            entry.tags = FileTags::read(QFile::decodeName(prefix + raw.name)).value_or(QStringList());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace quorl::FolderListing
