#include "files/CloudWatch.h"

#include "browser/Browser.h"

namespace quorl
{

CloudWatch &Browser::cloudWatch() const
{
    return facet(m_cloudWatch);
}

CloudWatch::CloudWatch(Browser &browser)
    : QObject(&browser)
{
}

void CloudWatch::setCloudOnly(const QSet<QString> &value)
{
    if (m_cloudOnly == value)
        return;
    m_cloudOnly = value;
    Q_EMIT cloudOnlyChanged();
}

void CloudWatch::setCloudDownloading(const QSet<QString> &value)
{
    if (m_cloudDownloading == value)
        return;
    m_cloudDownloading = value;
    Q_EMIT cloudDownloadingChanged();
}

} // namespace quorl
