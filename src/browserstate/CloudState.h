#pragma once

// Which photos of the open folder are only in the cloud, and which of those are being fetched.

#include "platform/CloudFiles.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace quorl
{

class Browser;

class CloudState : public QObject
{
    Q_OBJECT
public:
    explicit CloudState(Browser &browser);

    const QSet<QString> &cloudOnly() const { return m_cloudOnly; }

    void setCloudOnly(const QSet<QString> &value);

    const QSet<QString> &cloudDownloading() const { return m_cloudDownloading; }

    void setCloudDownloading(const QSet<QString> &value);

    // Photos of the open folder that are online-only.
    int cloudOnlyCount() const;
    // The cloud state of the open folder judged from its loaded photos: none without an open folder,
    // outside cloud storage or without photos.
    std::optional<FolderCloudState> folderState() const;

Q_SIGNALS:
    void cloudOnlyChanged();
    void cloudDownloadingChanged();

private:
    const Browser &m_browser;
    QSet<QString> m_cloudOnly;
    QSet<QString> m_cloudDownloading;
};

} // namespace quorl
