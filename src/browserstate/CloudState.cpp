/*
 * Keeps two sets of photo paths for the open folder: those held only in the cloud and those being
 * fetched. Each setter signals only when its set actually changes. The count and the folder's
 * state are worked out from the browser's photo list on each call.
 */
#include "browserstate/CloudState.h"

#include "browserstate/Browser.h"

#include <algorithm>

namespace quorl
{

CloudState::CloudState(Browser &browser)
    : QObject(&browser)
    , m_browser(browser)
{
}

void CloudState::setCloudOnly(const QSet<QString> &value)
{
    if (m_cloudOnly == value)
        return;
    m_cloudOnly = value;
    Q_EMIT cloudOnlyChanged();
}

void CloudState::setCloudDownloading(const QSet<QString> &value)
{
    if (m_cloudDownloading == value)
        return;
    m_cloudDownloading = value;
    Q_EMIT cloudDownloadingChanged();
}

int CloudState::cloudOnlyCount() const
{
    const QStringList &photos = m_browser.allPhotos();
    // Counts over the folder's photos, so a path in the set that is no longer among them is not
    // counted.
    return int(std::count_if(photos.cbegin(), photos.cend(), [this](const QString &photo) {
        return m_cloudOnly.contains(photo);
    }));
}

std::optional<FolderCloudState> CloudState::folderState() const
{
    const QString &folder = m_browser.folder();
    if (folder.isEmpty() || !CloudFiles::provider(folder) || m_browser.allPhotos().isEmpty())
        return std::nullopt;
    const int online = cloudOnlyCount();
    if (online == 0)
        return FolderCloudState::local;
    // With 10 photos, 0 online-only gives local, 10 gives cloudOnly and 4 gives partial.
    return online == m_browser.allPhotos().size() ? FolderCloudState::cloudOnly : FolderCloudState::partial;
}

} // namespace quorl
