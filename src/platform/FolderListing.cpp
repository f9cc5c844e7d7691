#include "platform/FolderListing.h"

#include "platform/Dispatch.h"
#include "platform/FileTags.h"
#include "platform/NameOrder.h"
#include "platform/PhotoFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::FolderListing
{

namespace
{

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

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) {
        return uchar(c) < 0x80;
    });
}

// Sorts an entry by the lower-cased extension of its name; a folder of ten thousand photos is classified
// without building a string per extension. Returns where the extension's dot is for sidecars and photos.
qsizetype classify(Entry &entry, QByteArrayView name)
{
    const qsizetype dot = PhotoName::extensionDot(name);
    if (dot < 0 || name.size() - dot - 1 > 7)
        return -1;
    char ext[8] = {};
    for (qsizetype i = dot + 1, j = 0; i < name.size(); ++i, ++j)
        ext[j] = PhotoName::lowerAscii(name.at(i));
    if (std::strcmp(ext, "xmp") == 0) {
        entry.kind = Kind::sidecar;
        return dot;
    }
    for (const Extension &e : photoExtensions()) {
        if (std::strcmp(ext, e.text.constData()) == 0) {
            entry.kind = Kind::photo;
            entry.raw = e.raw;
            entry.rendered = e.rendered;
            return dot;
        }
    }
    return -1;
}

qint64 modifiedOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Folders with at least this many photos read their dates and tags on kDetailThreads threads.
constexpr size_t kSpreadDetailsFrom = 2000;
constexpr size_t kDetailThreads = 4;

} // namespace

QString Listing::path(const QString &folderPrefix, const Entry &entry) const
{
    const QByteArrayView bytes = name(entry);
    if (entry.ascii) {
        QString out(folderPrefix.size() + bytes.size(), Qt::Uninitialized);
        QChar *at = std::copy(folderPrefix.cbegin(), folderPrefix.cend(), out.data());
        for (char c : bytes)
            *at++ = QLatin1Char(c);
        return out;
    }
    const QString text = QFile::decodeName(QByteArray::fromRawData(bytes.data(), bytes.size()));
    QString out;
    out.reserve(folderPrefix.size() + text.size());
    out.append(folderPrefix);
    out.append(text);
    return out;
}

const QStringList &Listing::tags(const Entry &entry) const
{
    static const QStringList none;
    return entry.tags >= 0 ? m_tags[size_t(entry.tags)] : none;
}

int Listing::folder() const
{
    return m_dir ? ::dirfd(m_dir.get()) : -1;
}

void Listing::clear()
{
    entries = {};
    m_text = QByteArray();
    m_keys = QByteArray();
    m_tags = {};
}

Listing list(const QString &folder, bool photoDetails)
{
    Listing listing;
    listing.m_dir.reset(::opendir(QFile::encodeName(folder).constData()));
    if (!listing.m_dir)
        return listing;
    QByteArray &text = listing.m_text;

    struct Raw {
        quint32 name, size;
        unsigned char type;
    };

    std::vector<Raw> raws;
    while (const dirent *d = ::readdir(listing.m_dir.get())) {
        if (d->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        const size_t size = std::strlen(d->d_name);
        raws.push_back({quint32(text.size()), quint32(size), d->d_type});
        text.append(d->d_name, qsizetype(size) + 1);
    }
    std::sort(raws.begin(), raws.end(), [&text](const Raw &a, const Raw &b) {
        return std::strcmp(text.constData() + a.name, text.constData() + b.name) < 0;
    });

    const int dirFd = listing.folder();
    // Each photo's path, for its tags: there is no call that reads them by name in a folder.
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray prefix = folderBytes.endsWith('/') ? folderBytes : folderBytes + '/';

    // The photos whose date and tags are read after every name is sorted out, and whether their date is
    // known already.
    struct Detailed {
        size_t entry;
        bool haveStat;
    };

    std::vector<Detailed> detailed;
    QByteArray &keys = listing.m_keys;
    std::vector<Entry> &entries = listing.entries;
    entries.resize(raws.size());
    QByteArray key; // each key in turn, before it joins the text
    for (size_t i = 0; i < raws.size(); ++i) {
        const Raw &raw = raws[i];
        Entry &entry = entries[i];
        entry.name = raw.name;
        entry.nameSize = raw.size;
        const QByteArray name = QByteArray::fromRawData(text.constData() + raw.name, raw.size); // NUL-terminated
        entry.ascii = isAscii(name);

        struct stat st {
        };

        bool haveStat = false;
        if (raw.type == DT_DIR) {
            entry.kind = Kind::directory;
            continue;
        }
        entry.regular = raw.type == DT_REG;
        if (raw.type != DT_REG) {
            // A symlink or a filesystem that does not say: ask for what the entry leads to.
            haveStat = ::fstatat(dirFd, name.constData(), &st, 0) == 0;
            if (haveStat && S_ISDIR(st.st_mode)) {
                entry.kind = Kind::directory;
                continue;
            }
            entry.regular = haveStat && S_ISREG(st.st_mode);
        }
        const qsizetype dot = classify(entry, name);
        if (dot < 0)
            continue;
        // The group key; a camera's ASCII name is lower-cased byte by byte, without decoding it first.
        if (entry.ascii) {
            key.resize(dot);
            std::transform(name.cbegin(), name.cbegin() + dot, key.begin(), PhotoName::lowerAscii);
        } else {
            key = PhotoName(QFile::decodeName(name)).groupKey().toUtf8();
        }
        entry.key = quint32(keys.size());
        entry.keySize = quint32(key.size());
        keys.append(key);
        if (entry.kind != Kind::photo || !photoDetails)
            continue;
        if (haveStat)
            entry.modified = modifiedOf(st);
        detailed.push_back({i, haveStat});
    }

    // Each photo's date and tags take two calls of their own, independent of every other photo's: a large
    // folder spreads them over a few threads, so that they take a fraction of the listing's time.
    std::vector<QStringList> tags(detailed.size());
    const auto readDetails = [&](size_t from, size_t to) {
        QByteArray path = prefix;
        for (size_t k = from; k < to; ++k) {
            Entry &entry = entries[detailed[k].entry];
            const char *name = text.constData() + entry.name;
            struct stat st {
            };

            if (!detailed[k].haveStat && ::fstatat(dirFd, name, &st, 0) == 0)
                entry.modified = modifiedOf(st);
            path.truncate(prefix.size());
            path.append(name, qsizetype(entry.nameSize));
            if (std::optional<QStringList> read = FileTags::read(path.constData()))
                tags[k] = std::move(*read);
        }
    };
    const size_t threads = detailed.size() >= kSpreadDetailsFrom
        ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kDetailThreads)
        : 1;
    JoinedThreads helpers;
    for (size_t t = 1; t < threads; ++t) {
        const size_t from = detailed.size() * t / threads;
        const size_t to = detailed.size() * (t + 1) / threads;
        // A share whose helper cannot start is read here.
        if (!helpers.start([&readDetails, from, to] {
                readDetails(from, to);
            }))
            readDetails(from, to);
    }
    readDetails(0, detailed.size() / threads);
    helpers.join();
    for (size_t k = 0; k < detailed.size(); ++k) {
        if (!tags[k].isEmpty()) {
            entries[detailed[k].entry].tags = qint32(listing.m_tags.size());
            listing.m_tags.push_back(std::move(tags[k]));
        }
    }
    return listing;
}

QStringList subdirectories(const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const Listing listing = list(folder, false);
    QStringList result;
    for (const Entry &entry : listing.entries) {
        if (entry.kind == Kind::directory)
            result.append(listing.path(prefix, entry));
    }
    std::stable_sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        return NameOrder::less(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });
    return result;
}

} // namespace quorl::FolderListing
