/*
 * Splits a path into name, base and extension once, in PhotoName's constructor, which keeps two
 * offsets into the path so that every accessor is a slice of it. The kind tables and
 * hasImageExtension() look up the lower-cased kind letters. SharedShots counts photos by group key
 * so that shared() is a single hash lookup. Its two-list constructor hashes the asked names with
 * groupKeyHash() and builds full keys only for list entries whose hash matches one of them.
 */
#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace quorl
{

namespace
{

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace

QString standardizedPath(const QString &path)
{
    // absoluteFilePath() resolves a relative path against the current folder, and cleanPath()
    // drops ".", "..", doubled and trailing slashes.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString withoutLastComponent(const QString &path)
{
    QString p = path;
    // Trailing slashes go, but a lone "/" stays. Example: "/a/b/" becomes "/a/b", whose last slash
    // at 2 gives "/a"; "/" finds its slash at 0 and gives "/".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

namespace
{

// The one rule of where a name's extension starts, for text and for bytes alike.
template <typename View> qsizetype dotOf(View name)
{
    const qsizetype dot = name.lastIndexOf(typename View::value_type('.'));
    // A dot that leads or ends the name gives -1. ".jpg" has its dot at 0 and "IMG_1." at size-1,
    // so both give -1; "a.b" gives 1.
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

} // namespace

PhotoName::PhotoName(const QString &path)
    : m_path(path)
    , m_name(path.lastIndexOf(QLatin1Char('/')) + 1)
{
    const qsizetype dot = dotOf(QStringView(m_path).sliced(m_name));
    // Example: in "/a/IMG_1.CR2" the name starts at 3 and its dot is at 5 within "IMG_1.CR2", so
    // m_end is 8.
    m_end = dot < 0 ? m_path.size() : m_name + dot;
}

qsizetype PhotoName::extensionDot(QByteArrayView name)
{
    return dotOf(name);
}

QString PhotoName::name() const
{
    return m_path.sliced(m_name);
}

QString PhotoName::base() const
{
    return m_path.sliced(m_name, m_end - m_name);
}

QString PhotoName::extension() const
{
    return m_end < m_path.size() ? m_path.sliced(m_end + 1) : QString();
}

QString PhotoName::dottedExtension() const
{
    // With no extension m_end is the path's size, so the slice is empty.
    return m_path.sliced(m_end);
}

QStringView PhotoName::kindLetters() const
{
    const QStringView path(m_path);
    if (m_end < path.size())
        return path.sliced(m_end + 1);
    // A hidden name of one dot: the letters after it.
    return path.size() - m_name > 1 && path.lastIndexOf(QLatin1Char('.')) == m_name ? path.sliced(m_name + 1)
                                                                                    : QStringView();
}

QString PhotoName::lowerExtension() const
{
    return kindLetters().toString().toLower();
}

QString PhotoName::upperExtension() const
{
    return kindLetters().toString().toUpper();
}

QString PhotoName::groupKey() const
{
    return base().toLower();
}

bool PhotoName::isSidecar() const
{
    return lowerExtension() == QLatin1String("xmp");
}

QString PhotoName::sidecar() const
{
    QString sidecar;
    sidecar.reserve(m_end + 4);
    // The prefix stops at m_end, so the original extension is replaced: "IMG_1.CR2" becomes
    // "IMG_1.xmp", and ".jpg" becomes ".jpg.xmp".
    return sidecar.append(QStringView(m_path).first(m_end)).append(QLatin1String(".xmp"));
}

QString PhotoName::withBase(QStringView base) const
{
    // Built in one allocation: copies and imports name thousands of files this way.
    const QStringView path(m_path);
    QString named;
    // The folder prefix, then the new base, then the dotted extension, which may be empty.
    named.reserve(m_name + base.size() + (path.size() - m_end));
    return named.append(path.first(m_name)).append(base).append(path.sliced(m_end));
}

quint64 PhotoName::groupKeyHash() const
{
    // The base name with its ASCII letters lowered; a name with other letters hashes its real key.
    QStringView base = QStringView(m_path).sliced(m_name, m_end - m_name);
    QString key;
    // Outside ASCII, toLower() follows full Unicode rules, so the real key is built there and
    // hashed; equal keys then still hash alike.
    if (std::any_of(base.cbegin(), base.cend(), [](QChar c) {
            return c.unicode() >= 0x80;
        })) {
        key = groupKey();
        base = key;
    }
    // The 64-bit FNV-1a offset basis and prime, applied to each UTF-16 unit.
    quint64 hash = 14695981039346656037ull; // FNV-1a
    for (const QChar c : base) {
        const char16_t u = c.unicode();
        hash = (hash ^ (u < 0x80 ? char16_t(lowerAscii(char(u))) : u)) * 1099511628211ull;
    }
    return hash;
}

SharedShots::SharedShots(const QStringList &photos, const QStringList &asked)
{
    // A hash collision only adds a count under some other full key; the counts that shared() reads
    // still go by the full group key.
    QSet<quint64> wanted;
    wanted.reserve(asked.size());
    for (const QString &photo : asked)
        wanted.insert(PhotoName(photo).groupKeyHash());
    for (const QString &photo : photos) {
        const PhotoName name(photo);
        if (wanted.contains(name.groupKeyHash()))
            ++m_count[name.groupKey()];
    }
}

SharedShots::SharedShots(const QStringList &photos)
{
    // Room for the worst case, where every photo is its own shot.
    m_count.reserve(photos.size());
    for (const QString &photo : photos)
        ++m_count[PhotoName(photo).groupKey()];
}

namespace PhotoKind
{

const QSet<QString> &raw()
{
    // Built once on first use; the language makes that first initialisation safe across threads.
    static const QSet<QString> s = setOf({"dng", "cr2", "cr3", "nef", "arw", "raf", "orf", "rw2", "pef", "srw"});
    return s;
}

const QSet<QString> &rendered()
{
    static const QSet<QString> s = setOf({"jpg", "jpeg", "heic", "heif"});
    return s;
}

const QSet<QString> &classic()
{
    static const QSet<QString> s = setOf({"jpg", "jpeg", "png", "tif", "tiff"});
    return s;
}

bool isRaw(const QString &path)
{
    return raw().contains(PhotoName(path).lowerExtension());
}

bool isRendered(const QString &path)
{
    return rendered().contains(PhotoName(path).lowerExtension());
}

bool mayHaveTransparency(const QString &path)
{
    static const QSet<QString> s = setOf({"png", "webp", "avif", "gif", "tif", "tiff", "psd", "jxl"});
    return s.contains(PhotoName(path).lowerExtension());
}

} // namespace PhotoKind

const QSet<QString> &imageExtensions()
{
    // The union of the raw, rendered, classic and transparency tables, plus bmp: 23 entries.
    static const QSet<QString> s = setOf({"jpg",
        "jpeg",
        "png",
        "heic",
        "heif",
        "webp",
        "avif",
        "jxl",
        "gif",
        "tif",
        "tiff",
        "bmp",
        "psd",
        "dng",
        "cr2",
        "cr3",
        "nef",
        "arw",
        "raf",
        "orf",
        "rw2",
        "pef",
        "srw"});
    return s;
}

bool hasImageExtension(const QString &path)
{
    // Goes by the kind letters, so a hidden ".jpg" counts as a photo.
    return imageExtensions().contains(PhotoName(path).lowerExtension());
}

} // namespace quorl
