#include "library/FolderTree.h"

#include "platform/FileOps.h"
#include "platform/FolderListing.h"
#include "platform/Lanes.h"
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

FolderNode::FolderNode(const Lanes &lanes, const QString &url, SubfolderLister lister, QObject *parent)
    : QObject(parent)
    , m_lanes(lanes)
    , m_url(url)
    , m_lister(lister ? std::move(lister) : SubfolderLister(&FolderListing::subdirectories))
    , m_exists(FileOps::isDirectory(url))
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
    const QString folder = m_url;
    // Only a test's registry ever goes away before its listings come back.
    m_lanes.run(
        Lane::interactive,
        this,
        [folder, lister = m_lister] {
            return lister(folder);
        },
        [generation](FolderNode &self, const QStringList &list) {
            self.finishChildrenLoad(generation, list);
        });
}

void FolderNode::finishChildrenLoad(quint64 generation, const QStringList &children)
{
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
    const QString folder = m_url;
    m_lanes.run(
        Lane::background,
        this,
        [folder] {
            return CloudFiles::folderState(folder);
        },
        [](FolderNode &self, std::optional<FolderCloudState> state) {
            self.finishCloudCheck(state);
        });
}

void FolderNode::finishCloudCheck(std::optional<FolderCloudState> state)
{
    const bool changed = state != m_cloud;
    m_cloud = state;
    // The 20-second window starts when a check ends, so a slow check is not followed by another at once.
    m_cloudCheckedAt = now();
    m_isCheckingCloud = false;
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
    const QString folder = m_url;
    m_lanes.run(
        Lane::background,
        this,
        [folder] {
            return countPhotos(folder);
        },
        [](FolderNode &self, int count) {
            self.finishCount(count);
        });
}

void FolderNode::finishCount(int count)
{
    m_photoCount = count;
    m_isCounting = false;
    Q_EMIT photoCountChanged();
}

void FolderNode::refreshExists()
{
    const bool exists = FileOps::isDirectory(m_url);
    if (exists == m_exists)
        return;
    m_exists = exists;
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

FolderTree::FolderTree(const Lanes &lanes, SubfolderLister lister)
    : m_lanes(lanes)
    , m_lister(std::move(lister))
{
}

FolderNode *FolderTree::node(const QString &folder)
{
    const QString key = standardizedPath(folder);
    auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        it = m_nodes.emplace(key, std::make_unique<FolderNode>(m_lanes, folder, m_lister)).first;
    return it->second.get();
}

} // namespace quorl
