#pragma once

// The online-only state of the open folder's photos: which are only in cloud storage, which are being
// downloaded, and the timer that polls the state while a cloud folder is open.

#include <QObject>
#include <QSet>
#include <QString>

class QTimer;

namespace quorl
{

class Browser;

class CloudWatch : public QObject
{
    Q_OBJECT
public:
    explicit CloudWatch(Browser &browser);

    const QSet<QString> &cloudOnly() const { return m_cloudOnly; }

    void setCloudOnly(const QSet<QString> &value);

    const QSet<QString> &cloudDownloading() const { return m_cloudDownloading; }

    void setCloudDownloading(const QSet<QString> &value);

    // The poll while a cloud folder is open; none otherwise.
    QTimer *cloudTimer() const { return m_cloudTimer; }

    void setCloudTimer(QTimer *value) { m_cloudTimer = value; }

Q_SIGNALS:
    void cloudOnlyChanged();
    void cloudDownloadingChanged();

private:
    QSet<QString> m_cloudOnly;
    QSet<QString> m_cloudDownloading;
    QTimer *m_cloudTimer = nullptr;
};

} // namespace quorl
