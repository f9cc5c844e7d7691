#include "import/ImportModel.h"
#include "import/ImportPattern.h"
#include "import/ImportSettings.h"
#include "platform/FileOps.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

namespace quorl
{

namespace
{

QString joined(const QString &root, const QString &relative)
{
    return root + QLatin1Char('/') + relative;
}

} // namespace

std::optional<qint64> ImportModel::fileSize(const QString &path)
{
    struct stat st {
    };

    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

void ImportModel::replan()
{
    const QString card = m_source ? m_source->name : QString();
    const QString photoRoot = QDir::cleanPath(m_settings.photoFolder());
    const QString videoRoot = QDir::cleanPath(m_settings.videoURL());
    const bool skip = m_settings.skipImported();
    // Lower-cased root + "/" + relative path of every destination taken in this pass: two files of one plan
    // never share a destination, whatever the file system's case rules.
    QSet<QString> taken;
    const auto key = [](const QString &root, const QString &relative) {
        return joined(root, relative).toLower();
    };

    QList<ImportItem> plan;
    plan.reserve(m_files.size());
    for (const MediaFile &file : std::as_const(m_files)) {
        ImportItem item{file, file.kind == MediaKind::video ? videoRoot : photoRoot, {}, false};
        const QString pattern =
            ImportPattern::relativePath(file, m_settings.folderPattern(), m_settings.namePattern(), card);
        const std::optional<qint64> existing = fileSize(joined(item.root, pattern));
        if (skip && !taken.contains(key(item.root, pattern)) && existing == file.size) {
            item.relative = pattern;
            item.alreadyImported = true;
        } else {
            const QString suffix = FreeName::freeSuffix({pattern}, [&](const QString &candidate) {
                return taken.contains(key(item.root, candidate)) || FileOps::entryExists(joined(item.root, candidate));
            });
            item.relative = FreeName::withSuffix(pattern, suffix);
        }
        taken.insert(key(item.root, item.relative));
        plan.append(item);
    }
    setPlan(std::move(plan));
}

QList<ImportItem> ImportModel::newItems() const
{
    QList<ImportItem> items;
    for (const ImportItem &item : m_plan) {
        if (!item.alreadyImported)
            items.append(item);
    }
    return items;
}

int ImportModel::newPhotoCount() const
{
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return !item.alreadyImported && item.file.kind == MediaKind::photo;
    }));
}

int ImportModel::newVideoCount() const
{
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return !item.alreadyImported && item.file.kind == MediaKind::video;
    }));
}

int ImportModel::alreadyCount() const
{
    return int(std::count_if(m_plan.begin(), m_plan.end(), [](const ImportItem &item) {
        return item.alreadyImported;
    }));
}

qint64 ImportModel::newBytes() const
{
    qint64 bytes = 0;
    for (const ImportItem &item : m_plan) {
        if (!item.alreadyImported)
            bytes += item.file.size;
    }
    return bytes;
}

void ImportModel::setPlan(QList<ImportItem> plan)
{
    if (plan == m_plan)
        return;
    m_plan = std::move(plan);
    Q_EMIT planChanged();
}

} // namespace quorl
