#pragma once

// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars, the
// toast, the undo steps, and the filter and auto-advance rules that pick the next current photo.

#include "browserstate/BrowserTypes.h"
#include "browserstate/UndoStep.h"
#include "metadata/SidecarWriter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

class Browser;
class Lanes;
class Sound;

class Culling : public QObject
{
    Q_OBJECT
public:
    Culling(Browser &browser, const Lanes &lanes, Sound &sound, QObject *parent = nullptr);

    // Shows the flag at once (no photo: the action targets) with its toast and the filter and auto-advance
    // rules, and stores it on every file of each photo's group on the photo files' lane. A photo whose files
    // kept another flag shows what they hold, with a beep and a toast; the undo step, whose place is taken
    // now, holds the photos whose files changed. Never toggles.
    void setFlag(Flag flag, const QString &photo = QString());
    void setFlag(Flag flag, const QStringList &photos);
    // Shows the rating (clamped to 0…5) at once and stores it in the photos' sidecars on the sidecar writer
    // (no photo: the action targets). A photo whose write fails goes back to what its sidecar holds, with
    // a toast; the undo step, whose place is taken now, holds the photos that really changed.
    void setRating(int rating, const QString &photo = QString());
    void setRating(int rating, const QStringList &photos);
    // Filter and auto-advance after one photo's flag or rating changed.
    void didChangeCullingState(const QString &photo);
    // Refilter after several photos changed.
    void didChangeCullingState(const QStringList &photos);

    // Writes flags or ratings to the files and to the model (photos of the open folder only), then
    // refilters; what an undo or redo of a culling step does.
    void applyFlags(const QList<PhotoFlag> &flags);
    void applyRatings(const QList<PhotoRating> &ratings);

private:
    // The one way flags are stored, for culling and for undo alike: the model shows them at once (photos of
    // the open folder) and each photo's files are written on the photo files' lane, in the order asked (the
    // lane ratings take). done hears back on this thread once the photos whose files kept another flag show
    // what they hold; not once this has gone.
    struct StoredFlags {
        QList<PhotoFlag> changed; // what the written photos had before (for the undo step)
        bool failed = false; // some file kept another flag
        QStringList failedPhotos;
    };

    // What became of one photo's flag: how many of its files took it, and the flag they give now.
    struct FlagResult {
        int written = 0;
        bool failed = false;
        Flag now = Flag::none;
    };

    // What the lane gives back: each photo as it was, with its group's files, and what became of its flag.
    struct FlagsWritten {
        QList<PhotoFlag> before;
        QList<FlagResult> results;
    };

    // Flags asked for and not yet heard back from, batch by batch in the order asked.
    struct FlagBatch {
        quint64 id = 0;
        QList<PhotoFlag> flags;
    };

    using FlagsDone = std::function<void(const StoredFlags &stored, bool moved)>;

    void storeFlags(const QList<PhotoFlag> &flags, FlagsDone done);
    // The one way ratings are stored, for culling and for undo alike: the model shows them at once (photos
    // of the open folder) and the sidecar writer stores them. done hears back on this thread with every
    // photo's result, once the photos whose write failed went back to what their sidecars hold; not once
    // this has gone.
    using RatingsDone =
        std::function<void(const QList<SidecarWriter::RatingResult> &results, const QStringList &failed)>;
    void storeRatings(const QList<PhotoRating> &ratings, RatingsDone done);
    void rate(int value, const QStringList &photos, bool listForm);
    // A flag step's before list carries each photo's former flag (and its group's files).
    UndoStep flagStep(const QList<PhotoFlag> &before, Flag after);

    UndoStep ratingStep(const QList<PhotoRating> &before, int after);

    Browser &m_browser;
    const Lanes &m_lanes;
    Sound &m_sound;
    // Rating writes not yet heard back from, per photo: a failed write puts the sidecar's rating back
    // only when no later one is on its way.
    QHash<QString, int> m_ratingsInFlight;
    // The flag writes not yet heard back from: a photo's result settles it only when no later batch holds it.
    // Kept per batch, not per photo, so that flagging a whole folder costs the window no count per photo.
    QList<FlagBatch> m_flagsInFlight;
    quint64 m_lastFlagBatch = 0;
};

} // namespace quorl
