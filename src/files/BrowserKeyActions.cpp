// The file actions the keyboard router gives the browser: rotation and the clipboard.
#include "browser/Browser.h"
#include "files/ImagePasteData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace quorl
{

void Browser::rotate(bool clockwise, const QString &photo)
{
    Q_UNUSED(clockwise);
    Q_UNUSED(photo);
}

void Browser::copyToPasteboard(const QString &photo)
{
    if (photo.isEmpty()) {
        const QStringList targets = actionTargets();
        if (targets.size() >= 2) {
            copyToPasteboard(targets);
            return;
        }
    }
    const QString shown = photo.isEmpty() ? current() : photo;
    if (shown.isEmpty())
        return;
    // The clipboard owns the data and drops it (with its decoded picture) when something else is copied.
    QGuiApplication::clipboard()->setMimeData(new ImagePasteData(shown));
    showToast(QStringLiteral("Copied"), 0.9);
}

void Browser::copyToPasteboard(const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    if (photos.size() == 1) {
        copyToPasteboard(photos.first());
        return;
    }
    QList<QUrl> urls;
    for (const QString &photo : photos)
        urls.append(QUrl::fromLocalFile(photo));
    auto *data = new QMimeData;
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
    showToast(QStringLiteral("Copied %1 photos").arg(photos.size()), 0.9);
}

} // namespace quorl
