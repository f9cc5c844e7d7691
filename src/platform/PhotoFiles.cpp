#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>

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

QString lowerExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return {};
    return path.mid(dot + 1).toLower();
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
