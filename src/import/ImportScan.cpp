#include "browserstate/BrowserTypes.h"
#include "import/MediaFile.h"
#include "platform/FileOps.h"
#include "platform/ImageMetadata.h"
#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl
{

QString toString(MediaKind kind)
{
    return kind == MediaKind::video ? QStringLiteral("video") : QStringLiteral("photo");
}

QString NotImportable::text() const
{
    return QFileInfo(url).fileName() + QStringLiteral(": ") + reason;
}

namespace ImportScan
{

namespace
{

constexpr int kProgressStep = 40;
// Photos whose heads are asked for before the date of the one before them is read.
constexpr qsizetype kHeadsAhead = 32;
// The head a date is read from: a JPEG's metadata segment holds at most 64 KB, and a RAW file's first
// directories lie there too.
constexpr off_t kHeadBytes = 64 * 1024;

// Asks the kernel to start reading the file's head and returns at once (non-blocking open: a FIFO put in
// the file's place since the listing never holds the walk).
void readHeadAhead(const QString &path)
{
    const FileOps::Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() >= 0)
        ::posix_fadvise(fd.get(), 0, kHeadBytes, POSIX_FADV_WILLNEED);
}

std::optional<MediaKind> kindOf(const QString &name)
{
    const QString extension = PhotoName(name).lowerExtension();
    if (imageExtensions().contains(extension))
        return MediaKind::photo;
    if (videoExtensions().contains(extension))
        return MediaKind::video;
    return std::nullopt;
}

const QString &nameNotText()
{
    static const QString s = QStringLiteral("the name isn’t valid text");
    return s;
}

const QString &folderNameNotText()
{
    static const QString s = QStringLiteral("the folder’s name isn’t valid text, so its files can’t be reached");
    return s;
}

// A file below a folder whose name is no text: named with that folder.
QString inFolderNotText(const QString &folderName)
{
    return QStringLiteral("the name of the folder ") + folderName + QStringLiteral(" isn’t valid text");
}

bool isAscii(const char *name)
{
    for (; *name; ++name) {
        if (static_cast<unsigned char>(*name) >= 0x80)
            return false;
    }
    return true;
}

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

struct Walk {
    const std::function<void(int)> &progress;
    const std::function<void(const MediaFile &)> &each;
    QList<MediaFile> found;
    QList<NotImportable> notImportable;

    // The folder's entries whose names are not valid text. The folder listing leaves them out and their
    // decoded paths lead nowhere, so the folder is read again by its bytes to find them and learn what each
    // is; symbolic links are passed over as everywhere. A folder of such a name is walked by its bytes too:
    // every photo and video in it stays on the card, and each is counted and named.
    void undecoded(const QString &path)
    {
        const QByteArray bytes = QFile::encodeName(path);
        const std::unique_ptr<DIR, DirCloser> dir(::opendir(bytes.constData()));
        if (!dir)
            return;
        QList<NotImportable> met;
        while (const dirent *entry = ::readdir(dir.get())) {
            // A name of ASCII bytes is always text: most of a card's names are done with here.
            if (entry->d_name[0] == '.' || isAscii(entry->d_name))
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            const QString decoded = path + QLatin1Char('/') + name;
            if (!FileOps::isUndecodedName(decoded))
                continue;

            struct stat st {
            };

            if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                unreachable(::dirfd(dir.get()), entry->d_name, decoded, inFolderNotText(name), met);
            else if (S_ISREG(st.st_mode) && kindOf(name))
                met.append({decoded, false, nameNotText()});
        }
        // The filesystem's order is no order: by name, as the files found are by path.
        std::stable_sort(met.begin(), met.end(), [](const NotImportable &a, const NotImportable &b) {
            return a.url < b.url;
        });
        notImportable.append(met);
    }

    // The photos and videos below the folder name in parent (open as parentFd), whose path cannot be
    // written: each with reason, with the folders below it, hidden entries and links passed over.
    void unreachable(
        int parentFd, const char *name, const QString &decoded, const QString &reason, QList<NotImportable> &met)
    {
        const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
        if (!dir) {
            ::close(fd);
            return;
        }
        while (const dirent *entry = ::readdir(dir.get())) {
            if (entry->d_name[0] == '.')
                continue;
            const QString inner = QFile::decodeName(entry->d_name);

            struct stat st {
            };

            if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                unreachable(::dirfd(dir.get()), entry->d_name, decoded + QLatin1Char('/') + inner, reason, met);
            else if (S_ISREG(st.st_mode) && kindOf(inner))
                met.append({decoded + QLatin1Char('/') + inner, false, reason});
        }
    }

    void add(const QFileInfo &info, MediaKind kind)
    {
        QDateTime fileDate = info.birthTime();
        if (!fileDate.isValid())
            fileDate = info.lastModified();
        if (!fileDate.isValid())
            fileDate = QDateTime::currentDateTime();
        MediaFile file;
        file.url = info.absoluteFilePath();
        file.kind = kind;
        file.date = kind == MediaKind::photo ? captureDate(file.url).value_or(fileDate) : fileDate;
        file.size = qMax<qint64>(0, info.size());
        found.append(file);
        if (each)
            each(file);
        if (progress && found.size() % kProgressStep == 0)
            progress(int(found.size()));
    }

    void folder(const QString &path)
    {
        // Entries are tested with lstat (QFileInfo without following): a link on a card could otherwise lead
        // the import out of the card into the rest of the disk.
        QDir dir(path);
        dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QFileInfoList entries = dir.entryInfoList();
        QList<std::pair<QFileInfo, MediaKind>> files;
        QStringList folders;
        for (const QFileInfo &entry : entries) {
            if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isSymLink())
                continue;
            if (entry.isDir()) {
                folders.append(entry.absoluteFilePath());
                continue;
            }
            const std::optional<MediaKind> kind = kindOf(entry.fileName());
            if (kind && entry.isFile())
                files.append({entry, *kind});
        }
        // The heads of the next photos are on their way while the date of one is read: a card reader or disk
        // answers many reads at once far sooner than the same reads one after the other.
        const auto ahead = [&files](qsizetype i) {
            if (i < files.size() && files[i].second == MediaKind::photo)
                readHeadAhead(files[i].first.absoluteFilePath());
        };
        for (qsizetype i = 0; i < kHeadsAhead; ++i)
            ahead(i);
        for (qsizetype i = 0; i < files.size(); ++i) {
            ahead(i + kHeadsAhead);
            add(files[i].first, files[i].second);
        }
        undecoded(path);
        for (const QString &sub : folders)
            folder(sub);
    }
};

} // namespace

const QSet<QString> &videoExtensions()
{
    static const QSet<QString> s = {
        QStringLiteral("mov"),
        QStringLiteral("mp4"),
        QStringLiteral("m4v"),
        QStringLiteral("avi"),
        QStringLiteral("mts"),
        QStringLiteral("m2ts"),
        QStringLiteral("mxf"),
        QStringLiteral("3gp"),
        QStringLiteral("mpg"),
        QStringLiteral("mpeg"),
        QStringLiteral("mkv"),
        QStringLiteral("hevc"),
        QStringLiteral("insv"),
    };
    return s;
}

std::optional<QDateTime> captureDate(const QString &path)
{
    const std::optional<ImageProperties> properties = ImageMetadata::read(path);
    if (!properties)
        return std::nullopt;
    for (const QVariant *value :
        {&properties->dateTimeOriginal, &properties->dateTimeDigitized, &properties->dateTime}) {
        if (value->typeId() != QMetaType::QString)
            continue;
        const QDateTime date = QDateTime::fromString(value->toString(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (!date.isValid())
            return std::nullopt;
        return date;
    }
    return std::nullopt;
}

QStringList roots(const QString &source, bool isCard)
{
    if (!isCard)
        return {source};
    QStringList found;
    for (const char *name : {"DCIM", "PRIVATE", "AVCHD"}) {
        const QString root = source + QLatin1Char('/') + QLatin1String(name);
        const QFileInfo info(root);
        if (info.isDir() && !info.isSymLink())
            found.append(root);
    }
    return found;
}

QList<MediaFile> collect(const QString &source,
    bool isCard,
    const std::function<void(int)> &progress,
    const std::function<void(const MediaFile &)> &found,
    QList<NotImportable> *notImportable)
{
    Walk walk{progress, found, {}, {}};
    // A chosen folder whose own name (or a folder's above it) is no text cannot be listed at all.
    if (!isCard && FileOps::isUndecodedName(source))
        walk.notImportable.append({source, true, folderNameNotText()});
    for (const QString &root : roots(source, isCard))
        walk.folder(root);
    if (notImportable)
        *notImportable = std::move(walk.notImportable);
    std::stable_sort(walk.found.begin(), walk.found.end(), [](const MediaFile &a, const MediaFile &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.url < b.url;
    });
    return std::move(walk.found);
}

} // namespace ImportScan

} // namespace quorl
