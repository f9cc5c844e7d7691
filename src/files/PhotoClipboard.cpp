#include "files/PhotoClipboard.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "files/ImagePasteData.h"
#include "platform/Counts.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace quorl
{

namespace
{

constexpr double kShortToast = 0.9;

QString photosText(qsizetype count)
{
    return Counts::of(count, u"photo", u"photos");
}

} // namespace

PhotoClipboard::PhotoClipboard(Browser &browser, Sound &sound, const Lanes &lanes)
    : m_browser(browser)
    , m_sound(sound)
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
    // A name that is no text reaches the clipboard only as the mangled path it decodes to, which names no
    // file: refused, as every write refuses it, and said why.
    if (FileOps::isUndecodedName(shown)) {
        m_sound.beep();
        m_browser.toasts().show(Toasts::failureText(QStringLiteral("Couldn’t copy"), {shown}), Toasts::kReportSeconds);
        return;
    }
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
    QStringList refused;
    for (const QString &photo : photos) {
        if (FileOps::isUndecodedName(photo))
            refused.append(photo);
        else
            urls.append(QUrl::fromLocalFile(photo));
    }
    if (!refused.isEmpty())
        m_sound.beep();
    if (urls.isEmpty()) {
        m_browser.toasts().show(
            Toasts::failureText(QStringLiteral("Couldn’t copy ") + photosText(refused.size()), refused),
            Toasts::kReportSeconds);
        return;
    }
    auto *data = new QMimeData;
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
    if (refused.isEmpty()) {
        m_browser.toasts().show(
            QStringLiteral("Copied ") + Counts::number(photos.size()) + QStringLiteral(" photos"), kShortToast);
        return;
    }
    m_browser.toasts().show(
        Toasts::failureText(QStringLiteral("Copied ") + photosText(urls.size()) + QStringLiteral(" · ")
                + Counts::number(refused.size()) + QStringLiteral(" failed"),
            refused),
        Toasts::kReportSeconds);
}

} // namespace quorl
