// The browser's cloud-storage state of the open folder.
#include "browser/Browser.h"
#include "files/CloudFiles.h"
#include "platform/Dispatch.h"

namespace quorl
{

namespace
{

// Browsers with a scan under way (main thread only): one scan at a time per browser.
QSet<const Browser *> &scanning()
{
    static QSet<const Browser *> s;
    return s;
}

} // namespace

void Browser::startCloudWatch() { }

void Browser::refreshCloudStates()
{
    if (m_folder.isEmpty() || !CloudFiles::provider(m_folder)) {
        if (!m_cloudOnly.isEmpty())
            setCloudOnly({});
        return;
    }
    if (scanning().contains(this))
        return;
    scanning().insert(this);
    QHash<QString, QStringList> groups;
    for (const QString &photo : std::as_const(m_allPhotos))
        groups.insert(photo, files(photo));
    const std::weak_ptr<bool> alive = m_alive;
    Dispatch::utility().async([this, alive, groups] {
        QSet<QString> online;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            for (const QString &file : it.value()) {
                if (CloudFiles::isCloudOnly(file)) {
                    online.insert(it.key());
                    break;
                }
            }
        }
        Dispatch::toMain([this, alive, online] {
            // Cleared first, also for a browser that is gone: its address may come back as a new one.
            scanning().remove(this);
            if (alive.expired())
                return;
            const QSet<QString> before = m_cloudOnly;
            if (online != m_cloudOnly)
                setCloudOnly(online);
            for (const QString &photo : before) {
                if (!online.contains(photo))
                    didFinishDownloading(photo);
            }
            QSet<QString> downloading = m_cloudDownloading;
            for (auto it = downloading.begin(); it != downloading.end();) {
                if (online.contains(*it))
                    ++it;
                else
                    it = downloading.erase(it);
            }
            if (downloading != m_cloudDownloading)
                setCloudDownloading(downloading);
        });
    });
}

} // namespace quorl
