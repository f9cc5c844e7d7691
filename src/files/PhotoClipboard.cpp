#include "files/PhotoClipboard.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "files/ImagePasteData.h"
#include "platform/Lanes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace quorl
{

namespace
{

constexpr double kShortToast = 0.9;

} // namespace

PhotoClipboard::PhotoClipboard(Browser &browser, const Lanes &lanes)
    : m_browser(browser)
    , m_lanes(lanes)
{
}

void PhotoClipboard::copy(const QString &photo)
{
    if (photo.isEmpty()) {
        const QStringList targets = m_browser.actionTargets();
        if (targets.size() >= 2) {
            copy(targets);
            return;
        }
    }
    const QString shown = photo.isEmpty() ? m_browser.current() : photo;
    if (shown.isEmpty())
        return;
    // The file URL goes at once. Decoding and encoding the picture takes long for a big photo, and the
    // clipboard would ask for it on this thread: it is made on a worker and joins the URL when done,
    // unless something else was copied meanwhile. The clipboard owns each data object and drops it (with
    // its picture) when something else is copied.
    auto *urlOnly = new ImagePasteData(shown);
    QGuiApplication::clipboard()->setMimeData(urlOnly);
    m_browser.toasts().show(QStringLiteral("Copied"), kShortToast);
    m_lanes.run(
        Lane::interactive,
        static_cast<QMimeData *>(urlOnly),
        [shown] {
            return ImagePasteData::render(shown);
        },
        [shown](QMimeData &placed, const std::optional<QByteArray> &png) {
            // A photo that won't decode offers its file URL only.
            QClipboard *clipboard = QGuiApplication::clipboard();
            if (!png || clipboard->mimeData() != &placed)
                return;
            clipboard->setMimeData(new ImagePasteData(shown, png));
        });
}

void PhotoClipboard::copy(const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    if (photos.size() == 1) {
        copy(photos.first());
        return;
    }
    QList<QUrl> urls;
    for (const QString &photo : photos)
        urls.append(QUrl::fromLocalFile(photo));
    auto *data = new QMimeData;
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
    m_browser.toasts().show(QStringLiteral("Copied %1 photos").arg(photos.size()), kShortToast);
}

} // namespace quorl
