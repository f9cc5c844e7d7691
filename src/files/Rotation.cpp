#include "files/Rotation.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "files/LosslessRotate.h"
#include "platform/Counts.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "viewer/PhotoImages.h"

namespace quorl
{

namespace
{

constexpr double kShortToast = 0.9;
constexpr double kCountToast = 1.4;

bool mayRotate(const QString &photo)
{
    return PhotoKind::isRaw(photo) || LosslessRotate::supported().contains(PhotoName(photo).lowerExtension());
}

// The label of a single item, or the label with the item count for any other number.
QString stepName(const QString &label, qsizetype count)
{
    if (count == 1)
        return label;
    return label + QStringLiteral(" · ") + Counts::number(count) + QStringLiteral(" Photos");
}

} // namespace

Rotation::Rotation(Browser &browser, const Lanes &lanes, PhotoImages &images, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_images(images)
    , m_sound(sound)
{
}

void Rotation::rotate(bool clockwise, const QString &photo)
{
    if (photo.isEmpty()) {
        const QStringList targets = m_browser.actionTargets();
        if (targets.size() >= 2) {
            rotate(clockwise, targets);
            return;
        }
    }
    const QString target = photo.isEmpty() ? m_browser.current() : photo;
    if (target.isEmpty())
        return;
    if (!mayRotate(target)) {
        m_sound.beep();
        m_browser.toasts().show(
            QStringLiteral("Can’t rotate ") + PhotoName(target).upperExtension() + QStringLiteral(" losslessly"),
            kShortToast);
        return;
    }
    // The photos turn on a worker; the toast and the undo step follow once they have, on this thread. The
    // step's place in the history is taken now, so that an undo pressed while the turn runs takes back the
    // turn and not the step before it; after an undo still waiting, the turn comes once it has run.
    m_browser.undoHistory().afterUndos(this, [this, target, clockwise] {
        const UndoTicket place = m_browser.undoHistory().expect();
        turn({target}, clockwise, [this, clockwise, place](const QStringList &turned) {
            if (turned.isEmpty()) {
                m_sound.beep();
                m_browser.toasts().show(QStringLiteral("Rotation failed"), kShortToast, Toasts::Kind::failure);
            } else {
                m_browser.toasts().show(
                    clockwise ? QStringLiteral("Rotated right") : QStringLiteral("Rotated left"), kShortToast);
            }
            // Last: an undo that waited for this turn reports after it.
            settleRotateUndo(place, turned, clockwise);
        });
    });
}

void Rotation::rotate(bool clockwise, const QStringList &photos)
{
    if (photos.size() == 1) {
        rotate(clockwise, photos.first());
        return;
    }
    QStringList candidates;
    for (const QString &photo : photos) {
        if (mayRotate(photo))
            candidates.append(photo);
    }
    m_browser.undoHistory().afterUndos(this, [this, candidates, clockwise, asked = photos.size()] {
        const UndoTicket place = m_browser.undoHistory().expect();
        turn(candidates, clockwise, [this, clockwise, place, asked](const QStringList &turned) {
            const qsizetype skipped = asked - turned.size();
            if (skipped > 0) {
                m_sound.beep();
                m_browser.toasts().show(QStringLiteral("Rotated %1, %2 skipped")
                                            .arg(Counts::number(turned.size()), Counts::number(skipped)),
                    kCountToast,
                    Toasts::Kind::failure);
            } else {
                m_browser.toasts().show(
                    QStringLiteral("Rotated %1 photos").arg(Counts::number(turned.size())), kCountToast);
            }
            settleRotateUndo(place, turned, clockwise);
        });
    });
}

void Rotation::turn(const QStringList &photos, bool clockwise, std::function<void(const QStringList &)> done)
{
    // Rewriting a photo reads and writes all its bytes and syncs them: not on the UI thread. Each turn reads the
    // orientation the one before wrote, and a RAW's turn rewrites the sidecar a rating writes: the photo files'
    // lane, in order.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [photos, clockwise] {
            QStringList turned;
            for (const QString &photo : photos) {
                if (LosslessRotate::rotate(photo, clockwise))
                    turned.append(photo);
            }
            return turned;
        },
        [done](Rotation &self, const QStringList &turned) {
            Browser &browser = self.m_browser;
            QHash<QString, int> revisions = browser.revisions();
            for (const QString &photo : turned) {
                self.m_images.forget(photo);
                revisions[photo] = revisions.value(photo, 0) + 1; // every view reloads it
            }
            browser.setRevisions(revisions);
            browser.zoomState().reset();
            if (done)
                done(turned);
        },
        Writes{Writes::Kind::files, [photos] {
                   return photos;
               }});
}

void Rotation::registerRotateUndo(const QStringList &photos, bool clockwise)
{
    if (!photos.isEmpty())
        m_browser.undoHistory().registerStep(rotateStep(photos, clockwise));
}

void Rotation::settleRotateUndo(const UndoTicket &place, const QStringList &turned, bool clockwise)
{
    place.settle(turned.isEmpty() ? std::nullopt : std::optional<UndoStep>(rotateStep(turned, clockwise)));
}

UndoStep Rotation::rotateStep(const QStringList &photos, bool clockwise)
{
    return UndoStep::owned(
        stepName(clockwise ? QStringLiteral("Rotate Right") : QStringLiteral("Rotate Left"), photos.size()),
        this,
        [photos, clockwise](Rotation &self) {
            self.turn(photos, !clockwise);
        },
        [photos, clockwise](Rotation &self) {
            self.turn(photos, clockwise);
        });
}

} // namespace quorl
