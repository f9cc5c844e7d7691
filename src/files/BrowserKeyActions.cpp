// The file actions the keyboard router gives the browser: rotation and the clipboard.
#include "model/Browser.h"
#include "files/ImagePasteData.h"
#include "files/LosslessRotate.h"
#include "platform/Dispatch.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace quorl
{

namespace
{

constexpr double kShortToast = 0.9;
constexpr double kCountToast = 1.4;

bool mayRotate(const QString &photo)
{
    return PhotoKind::isRaw(photo) || LosslessRotate::supported().contains(lowerExtension(photo));
}

} // namespace

void Browser::rotate(bool clockwise, const QString &photo)
{
    // The photos turn on a worker; the toast and the undo step follow once they have, on this thread.
    if (photo.isEmpty()) {
        const QStringList targets = actionTargets();
        if (targets.size() >= 2) {
            QStringList candidates;
            for (const QString &target : targets) {
                if (mayRotate(target))
                    candidates.append(target);
            }
            turn(candidates, clockwise, [this, clockwise, asked = targets.size()](const QStringList &turned) {
                registerRotateUndo(turned, clockwise);
                const qsizetype skipped = asked - turned.size();
                if (skipped > 0) {
                    Sound::beep();
                    showToast(QStringLiteral("Rotated %1, %2 skipped").arg(turned.size()).arg(skipped), kCountToast);
                } else {
                    showToast(QStringLiteral("Rotated %1 photos").arg(turned.size()), kCountToast);
                }
            });
            return;
        }
    }
    const QString target = photo.isEmpty() ? current() : photo;
    if (target.isEmpty())
        return;
    if (!mayRotate(target)) {
        Sound::beep();
        showToast(QStringLiteral("Can’t rotate ") + lowerExtension(target).toUpper() + QStringLiteral(" losslessly"),
            kShortToast);
        return;
    }
    turn({target}, clockwise, [this, clockwise](const QStringList &turned) {
        if (turned.isEmpty()) {
            Sound::beep();
            showToast(QStringLiteral("Rotation failed"), kShortToast);
            return;
        }
        registerRotateUndo(turned, clockwise);
        showToast(clockwise ? QStringLiteral("Rotated right") : QStringLiteral("Rotated left"), kShortToast);
    });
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
    // The file URL goes at once. Decoding and encoding the pictures takes long for a big photo, and the
    // clipboard would ask for them on this thread: they are made on a worker and join the URL when done,
    // unless something else was copied meanwhile. The clipboard owns each data object and drops it (with
    // its pictures) when something else is copied.
    auto *urlOnly = new ImagePasteData(shown);
    QGuiApplication::clipboard()->setMimeData(urlOnly);
    showToast(QStringLiteral("Copied"), kShortToast);
    const QPointer<QMimeData> placed(urlOnly);
    Dispatch::userInitiated().async([placed, shown] {
        std::optional<ImagePasteData::Pictures> pictures = ImagePasteData::render(shown);
        if (!pictures)
            return; // a photo that won't decode offers its file URL only
        Dispatch::toMain([placed, shown, pictures = std::move(pictures)] {
            QClipboard *clipboard = QGuiApplication::clipboard();
            if (!placed || clipboard->mimeData() != placed)
                return;
            clipboard->setMimeData(new ImagePasteData(shown, pictures));
        });
    });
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
    showToast(QStringLiteral("Copied %1 photos").arg(photos.size()), kShortToast);
}

} // namespace quorl
