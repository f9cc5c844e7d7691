#pragma once

#include "platform/CloudFiles.h"
#include "platform/DiskLook.h"
#include "platform/PhotoFiles.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace quorl
{

// Lists a folder's subfolders in display order, on a look's own thread; an unreadable folder gives none.
using SubfolderLister = std::function<QStringList(const QString &folder)>;

// The state of one folder as the sidebar rows and the grid's folder tiles show it: lazily loaded
// subfolders, photo count, cloud state and existence. One node per folder lives for the whole run (see
// FolderTree), so every view of a folder shows what was already loaded, and an operation that changes a
// folder refreshes all its rows by reloading that one node.
//
// Everything here is used on the main thread; the looks and loads run on the disk looks' threads with a copy of
// the path and hand their result back to the main thread, or count as not answered once the disk looks' time
// limit passed (DiskLooks): a folder on a share asleep holds nothing but its own looks.
class FolderNode : public QObject
{
    Q_OBJECT
public:
    // Looks at nothing yet (refreshExists() does), and then through looks; lister lists the subfolders (Browser's
    // listing when empty).
    FolderNode(DiskLooks &looks, const QString &url, SubfolderLister lister = {}, QObject *parent = nullptr);

    // The folder exactly as it was first asked for (not standardized).
    const QString &url() const { return m_url; }

    bool isExpanded() const { return m_isExpanded; }

    // Stores the disclosure state; whenever the stored value is true afterwards a non-forced subfolder load
    // starts (which does nothing once the subfolders are known).
    void setExpanded(bool expanded);

    // The subfolders in display order; absent until the first load finished, empty when there are none.
    const std::optional<QStringList> &children() const { return m_children; }

    bool isLoading() const { return m_isLoading; }

    // Absent until a check inside cloud storage produced a state.
    const std::optional<FolderCloudState> &cloud() const { return m_cloud; }

    const std::optional<QDateTime> &cloudCheckedAt() const { return m_cloudCheckedAt; }

    bool isCheckingCloud() const { return m_isCheckingCloud; }

    const std::optional<int> &photoCount() const { return m_photoCount; }

    bool isCounting() const { return m_isCounting; }

    // The path exists and is a directory (symlinks followed), as the last look found; true until a look
    // answered otherwise, false while its disk does not answer.
    bool exists() const { return m_look == PathLook::folder; }

    // What the last look at the folder found: noAnswer when the last look, listing or count did not answer in
    // time (a share asleep); a folder until one answered.
    PathLook look() const { return m_look; }

    // The filesystem (device) the last look found the folder on; absent until a look found it there, and once one
    // found it gone. Photos whose folder was found on the same device move onto it by a rename.
    const std::optional<quint64> &device() const { return m_device; }

    bool isLooking() const { return m_isLooking; }

    // Lists the subfolders in the background. Without force nothing happens when they are known or a load
    // runs. A listing that does not answer in time leaves them unknown (and the folder not answering). A forced load
    // asked for while one runs makes that running load's result stale: it is dropped and the folder is listed once
    // more, so a folder made a moment ago never vanishes from the tree because an older listing finished last.
    void loadChildren(bool force = false);

    // Refreshes the cloud state of a folder inside cloud storage (nothing happens elsewhere); without force
    // at most once every 20 seconds, measured from the end of the previous check. Never two checks at once.
    void loadCloudState(bool force = false);

    // Counts the photos; without force only when no count exists yet. Never two counts at once.
    void loadCount(bool force = false);

    // Looks at the folder again in the background; publishes only a changed answer. One look at a time.
    void refreshExists();

    // Workers, callable on any thread. An unreadable folder gives an empty list and 0.
    // The photo count: distinct lower-cased base names of the visible entries with a photo extension, so the
    // files of a RAW+JPEG pair, or names differing only in case, count once.
    static int countPhotos(const QString &folder);

    // The clock of the cloud check's 20-second window; tests put their own in place, an empty function
    // restores the real one.
    static void setClockForTesting(std::function<QDateTime()> clock);

Q_SIGNALS:
    // Each sent after an assignment: children and photoCount on every finished load (also of an equal value),
    // cloud and look (exists) only when their value changed.
    void isExpandedChanged();
    void childrenChanged();
    void cloudChanged();
    void photoCountChanged();
    void existsChanged();

private:
    void startChildrenLoad();
    void finishChildrenLoad(quint64 generation, const std::optional<QStringList> &children);
    void finishCloudCheck(std::optional<std::optional<FolderCloudState>> state);
    void finishCount(std::optional<int> count);
    void setLook(PathLook look);

    DiskLooks &m_looks;
    const QString m_url;
    const SubfolderLister m_lister;
    bool m_isExpanded = false;
    std::optional<QStringList> m_children;
    bool m_isLoading = false;
    // Raised by every start of a subfolder load and by every forced request during one; only the load
    // holding the newest number publishes.
    quint64 m_childrenGeneration = 0;
    std::optional<FolderCloudState> m_cloud;
    std::optional<QDateTime> m_cloudCheckedAt;
    bool m_isCheckingCloud = false;
    std::optional<int> m_photoCount;
    bool m_isCounting = false;
    PathLook m_look = PathLook::folder;
    std::optional<quint64> m_device;
    bool m_isLooking = false;
};

// The registry of folder nodes, keyed by standardized path ("." and ".." resolved, no trailing slash).
// Nodes are made on demand and never removed or replaced. Main thread only.
class FolderTree
{
public:
    // looks: how every node of this registry looks at its folder; lister: how it lists subfolders (Browser's
    // listing when empty).
    explicit FolderTree(DiskLooks &looks, SubfolderLister lister = {});
    FolderTree(const FolderTree &) = delete;
    FolderTree &operator=(const FolderTree &) = delete;

    // The node of a folder: the existing one for its standardized path, else a new one keeping the path as
    // given here.
    FolderNode *node(const QString &folder);

    static QString standardizedPath(const QString &folder);

private:
    DiskLooks &m_looks;
    SubfolderLister m_lister;
    std::unordered_map<QString, std::unique_ptr<FolderNode>> m_nodes;
};

} // namespace quorl
