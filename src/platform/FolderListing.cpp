#include "platform/FolderListing.h"

#include "platform/FileTags.h"
#include "platform/NameOrder.h"
#include "platform/PhotoFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::FolderListing
{

namespace
{

struct Raw {
    QByteArray name;
    unsigned char type;
};

// Closes the directory stream however the listing ends.
struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

struct Extension {
    QByteArray text;
    bool raw, rendered;
};

// The photo extensions, taken once from the shared tables.
const std::vector<Extension> &photoExtensions()
{
    static const std::vector<Extension> list = [] {
        std::vector<Extension> out;
        for (const QString &e : imageExtensions())
            out.push_back({e.toLatin1(), PhotoKind::raw().contains(e), PhotoKind::rendered().contains(e)});
        return out;
    }();
    return list;
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) {
        return uchar(c) < 0x80;
    });
}

// A name as text. Camera files are named in ASCII, which converts without decoding.
QString nameText(const QByteArray &name, bool ascii)
{
    return ascii ? QString::fromLatin1(name) : QFile::decodeName(name);
}

// Sorts an entry by the lower-cased extension of its name; a folder of ten thousand photos is classified
// without building a string per extension.
void classify(Entry &entry, const QByteArray &name, bool ascii)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot - 1 > 7)
        return;
    char ext[8] = {};
    for (qsizetype i = dot + 1, j = 0; i < name.size(); ++i, ++j) {
        const char c = name.at(i);
        ext[j] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    if (std::strcmp(ext, "xmp") == 0) {
        entry.kind = Kind::sidecar;
    } else {
        for (const Extension &e : photoExtensions()) {
            if (std::strcmp(ext, e.text.constData()) == 0) {
                entry.kind = Kind::photo;
                entry.raw = e.raw;
                entry.rendered = e.rendered;
                break;
            }
        }
        if (entry.kind != Kind::photo)
            return;
    }
    if (ascii) {
        QByteArray key = name.left(dot);
        for (char &c : key)
            c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        entry.key = QString::fromLatin1(key);
    } else {
        entry.key = QFile::decodeName(name.left(dot)).toLower();
    }
}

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

    const int dirFd = ::dirfd(dir.get());
    const QByteArray prefix = folderBytes.endsWith('/') ? folderBytes : folderBytes + '/';
    QByteArray path = prefix; // each photo's path in turn, for its tags
    std::vector<Entry> entries(raws.size());
    for (size_t i = 0; i < raws.size(); ++i) {
        const Raw &raw = raws[i];
        Entry &entry = entries[i];
        const bool ascii = isAscii(raw.name);
        entry.name = nameText(raw.name, ascii);

        struct stat st {
        };

        bool haveStat = false;
        if (raw.type == DT_DIR) {
            entry.kind = Kind::directory;
            continue;
        }
        if (raw.type != DT_REG) {
            // A symlink or a filesystem that does not say: ask for what the entry leads to.
            haveStat = ::fstatat(dirFd, raw.name.constData(), &st, 0) == 0;
            if (haveStat && S_ISDIR(st.st_mode)) {
                entry.kind = Kind::directory;
                continue;
            }
        }
        classify(entry, raw.name, ascii);
        if (entry.kind != Kind::photo || !photoDetails)
            continue;
        if (!haveStat)
            haveStat = ::fstatat(dirFd, raw.name.constData(), &st, 0) == 0;
        if (haveStat) {
            entry.modified = QDateTime::fromMSecsSinceEpoch(
                qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        }
        path.truncate(prefix.size());
        path += raw.name;
        entry.tags = FileTags::read(path.constData()).value_or(QStringList());
    }
    return entries;
}

QStringList subdirectories(const QString &folder)
{
    QStringList result;
    for (const FolderListing::Entry &entry : FolderListing::list(folder, false)) {
        if (entry.kind == FolderListing::Kind::directory)
            result.append(
                folder.endsWith(QLatin1Char('/')) ? folder + entry.name : folder + QLatin1Char('/') + entry.name);
    }
    std::stable_sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        return NameOrder::less(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });
    return result;
}

} // namespace quorl::FolderListing
