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
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString withoutLastComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

namespace
{

// Where the name's extension starts (its dot), or -1; name starts after the last slash.
qsizetype extensionDot(QStringView path, qsizetype &name)
{
    name = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > name ? dot : -1;
}

} // namespace

QString baseName(const QString &path)
{
    qsizetype name = 0;
    const qsizetype dot = extensionDot(path, name);
    return path.mid(name, dot < 0 ? -1 : dot - name);
}

QString dottedExtension(const QString &path)
{
    qsizetype name = 0;
    const qsizetype dot = extensionDot(path, name);
    return dot < 0 ? QString() : path.mid(dot);
}

QString lowerExtension(const QString &path)
{
    // A hidden file's whole name may say what it is: ".jpg" is a JPEG.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot <= path.lastIndexOf(QLatin1Char('/')) ? QString() : path.mid(dot + 1).toLower();
}

QString groupKey(const QString &path)
{
    return baseName(path).toLower();
}

namespace
{

// A hash of a path's group key made without the key: the base name, ASCII letters lowered. A name with other
// characters hashes its real key (lowered as groupKey() lowers), so that equal keys always hash alike.
quint64 groupKeyHash(const QString &path)
{
    qsizetype name = 0;
    const qsizetype dot = extensionDot(path, name);
    QStringView base = QStringView(path).sliced(name, (dot < 0 ? path.size() : dot) - name);
    QString key;
    if (std::any_of(base.cbegin(), base.cend(), [](QChar c) {
            return c.unicode() >= 0x80;
        })) {
        key = groupKey(path);
        base = key;
    }
    quint64 hash = 14695981039346656037ull; // FNV-1a
    for (const QChar c : base) {
        const char16_t u = c.unicode();
        hash = (hash ^ (u >= 'A' && u <= 'Z' ? u + 32 : u)) * 1099511628211ull;
    }
    return hash;
}

} // namespace

SharedShots::SharedShots(const QStringList &photos, const QStringList &asked)
{
    QSet<quint64> wanted;
    wanted.reserve(asked.size());
    for (const QString &photo : asked)
        wanted.insert(groupKeyHash(photo));
    for (const QString &photo : photos) {
        if (wanted.contains(groupKeyHash(photo)))
            ++m_count[groupKey(photo)];
    }
}

SharedShots::SharedShots(const QStringList &photos)
{
    m_count.reserve(photos.size());
    for (const QString &photo : photos)
        ++m_count[groupKey(photo)];
}

namespace PhotoKind
{

const QSet<QString> &raw()
{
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
    return raw().contains(lowerExtension(path));
}

bool isRendered(const QString &path)
{
    return rendered().contains(lowerExtension(path));
}

bool mayHaveTransparency(const QString &path)
{
    static const QSet<QString> s = setOf({"png", "webp", "avif", "gif", "tif", "tiff", "psd", "jxl"});
    return s.contains(lowerExtension(path));
}

} // namespace PhotoKind

const QSet<QString> &imageExtensions()
{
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
    return imageExtensions().contains(lowerExtension(path));
}

} // namespace quorl
