#include "library/FolderTree.h"

#include "platform/FolderListing.h"
#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>

namespace quorl
{

namespace
{

constexpr qint64 kCloudCheckIntervalMs = 20'000;

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTimeUtc();
}

} // namespace

void FolderNode::setClockForTesting(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

FolderNode::FolderNode(DiskLooks &looks, const QString &url, SubfolderLister lister, QObject *parent)
    : QObject(parent)
    , m_looks(looks)
    , m_url(url)
    , m_lister(lister ? std::move(lister) : SubfolderLister(&FolderListing::subdirectories))
{
}

void FolderNode::setExpanded(bool expanded)
{
    if (m_isExpanded != expanded) {
        m_isExpanded = expanded;
        Q_EMIT isExpandedChanged();
    }
    if (m_isExpanded)
        loadChildren(false);
}

void FolderNode::loadChildren(bool force)
{
    if (!force && (m_children || m_isLoading))
        return;
    if (m_isLoading) {
        // The running listing may have been taken before the change that asked for this refresh: make its
        // result stale; when it comes back, the folder is listed again.
        ++m_childrenGeneration;
        return;
    }
    startChildrenLoad();
}

void FolderNode::startChildrenLoad()
{
    m_isLoading = true;
    const quint64 generation = ++m_childrenGeneration;
    // Only a test's registry ever goes away before its listings come back.
    m_looks.run(
        this,
        m_url,
        [lister = m_lister](const QString &folder) {
            return lister(folder);
        },
        [generation](FolderNode &self, const std::optional<QStringList> &list) {
            self.finishChildrenLoad(generation, list);
        });
}

void FolderNode::finishChildrenLoad(quint64 generation, const std::optional<QStringList> &children)
{
    if (!children) {
        // A refresh asked meanwhile would only wait again: the next disclosure or refresh lists it.
        m_isLoading = false;
        setLook(PathLook::noAnswer);
        return;
    }
    if (generation != m_childrenGeneration) {
        startChildrenLoad();
        return;
    }
    m_children = children;
    m_isLoading = false;
    Q_EMIT childrenChanged();
}

void FolderNode::loadCloudState(bool force)
{
    if (m_isCheckingCloud)
        return;
    // String work only: a folder outside cloud storage never gets a state and costs nothing.
    if (!CloudFiles::provider(m_url))
        return;
    if (!force && m_cloudCheckedAt && m_cloudCheckedAt->msecsTo(now()) < kCloudCheckIntervalMs)
        return;
    m_isCheckingCloud = true;
    // A sync client's mount is the kind of disk that stops answering.
    m_looks.run(
        this,
        m_url,
        [](const QString &folder) {
            return CloudFiles::folderState(folder);
        },
        [](FolderNode &self, std::optional<std::optional<FolderCloudState>> state) {
            self.finishCloudCheck(state);
        });
}

void FolderNode::finishCloudCheck(std::optional<std::optional<FolderCloudState>> state)
{
    // The 20-second window starts when a check ends, so a slow check is not followed by another at once; one
    // that did not answer keeps the state it had.
    m_cloudCheckedAt = now();
    m_isCheckingCloud = false;
    if (!state) {
        setLook(PathLook::noAnswer);
        return;
    }
    const bool changed = *state != m_cloud;
    m_cloud = *state;
    if (changed)
        Q_EMIT cloudChanged();
}

void FolderNode::loadCount(bool force)
{
    if (m_isCounting)
        return;
    if (!force && m_photoCount)
        return;
    m_isCounting = true;
    m_looks.run(
        this,
        m_url,
        [](const QString &folder) {
            return countPhotos(folder);
        },
        [](FolderNode &self, std::optional<int> count) {
            self.finishCount(count);
        });
}

void FolderNode::finishCount(std::optional<int> count)
{
    m_isCounting = false;
    if (!count) {
        setLook(PathLook::noAnswer);
        return;
    }
    m_photoCount = count;
    Q_EMIT photoCountChanged();
}

void FolderNode::refreshExists()
{
    if (m_isLooking)
        return;
    m_isLooking = true;
    m_looks.find(this, m_url, [](FolderNode &self, const PathFound &found) {
        self.m_isLooking = false;
        // A disk that did not answer keeps the device it was last found on; a folder gone has none.
        if (found.look == PathLook::folder)
            self.m_device = found.device;
        else if (found.look != PathLook::noAnswer)
            self.m_device.reset();
        // A file where the folder was is no folder either: the row shows it missing.
        self.setLook(found.look == PathLook::file ? PathLook::missing : found.look);
    });
}

void FolderNode::setLook(PathLook look)
{
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT existsChanged();
}

int FolderNode::countPhotos(const QString &folder)
{
    // Names only: no status call per entry, so a folder of thousands of photos counts in a blink.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    const QSet<QString> &extensions = imageExtensions();
    QSet<QString> shots;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const PhotoName photo(name);
        if (extensions.contains(photo.lowerExtension()))
            shots.insert(photo.groupKey());
    }
    ::closedir(dir);
    return int(shots.size());
}

QString FolderTree::standardizedPath(const QString &folder)
{
    return QDir::cleanPath(folder);
}

FolderTree::FolderTree(DiskLooks &looks, SubfolderLister lister)
    : m_looks(looks)
    , m_lister(std::move(lister))
{
}

FolderNode *FolderTree::node(const QString &folder)
{
    const QString key = standardizedPath(folder);
    auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        it = m_nodes.emplace(key, std::make_unique<FolderNode>(m_looks, folder, m_lister)).first;
    return it->second.get();
}

} // namespace quorl
