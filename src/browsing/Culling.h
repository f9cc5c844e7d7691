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
#include <optional>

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
    // The one way flags are stored, for culling and for undo alike: the model shows them (photos of the open
    // folder; see show()) and each photo's files are written on the photo files' lane, in the order asked
    // (the lane ratings take). shown hears once every photo shows its new flag, with whether any photo's
    // passing the filter changed; done hears back on this thread once the photos whose files kept another
    // flag show what they hold. Neither once this has gone.
    struct StoredFlags {
        QList<PhotoFlag> changed; // what the written photos had before (for the undo step)
        bool failed = false; // some file kept another flag
        QStringList failedPhotos;
    };

    // What became of one photo's flag: how many of its files took it, and the flag they give now.
    struct FlagResult {
        int written = 0;
        bool failed = false;
        std::optional<Flag> now; // none: no file's tags could be read
    };

    // What the lane gives back: each photo's group's files, and what became of its flag.
    struct FlagsWritten {
        QList<QStringList> files;
        QList<FlagResult> results;
    };

    // Flags asked for and not yet heard back from, batch by batch in the order asked.
    struct FlagBatch {
        quint64 id = 0;
        QList<PhotoFlag> flags;
    };

    // Ratings asked for and not yet heard back from, batch by batch in the order asked.
    struct RatingBatch {
        quint64 id = 0;
        QList<PhotoRating> ratings;
    };

    using Shown = std::function<void(bool filterMoved)>;
    using FlagsDone = std::function<void(const StoredFlags &stored, bool moved)>;

    void storeFlags(const QList<PhotoFlag> &flags, Shown shown, FlagsDone done);
    // The one way ratings are stored, for culling and for undo alike: the model shows them (photos of the
    // open folder; see show()) and the sidecar writer stores them. shown and done as for flags; done gets
    // every photo's rating before the change and its result, once the photos whose write failed went back
    // to what their sidecars hold.
    using RatingsDone = std::function<void(
        const QList<int> &before, const QList<SidecarWriter::RatingResult> &results, const QStringList &failed)>;
    void storeRatings(const QList<PhotoRating> &ratings, Shown shown, RatingsDone done);
    void rate(int value, const QStringList &photos, bool listForm);
    // A flag step's before list carries each photo's former flag (and its group's files).
    UndoStep flagStep(const QList<PhotoFlag> &before, Flag after);

    UndoStep ratingStep(const QList<PhotoRating> &before, int after);

    // A photo of the folder the window shows now: an undo after the folder changed writes only files.
    bool isOpen(const QString &photo) const;

    // Shows a change of many photos a share per turn of the event loop, those around the current photo in
    // the first share (all of a change that small), so that a whole folder's change never holds the window.
    // share shows at most so many more photos and says whether it showed the last one. Whatever reads or
    // changes flags and ratings here next (another change, an undo, what the disk says back) first shows
    // the rest, in the order asked.
    using Share = std::function<bool(qsizetype most)>;
    void show(Share share);
    void showNextShare();
    void finishShowing();

    Browser &m_browser;
    const Lanes &m_lanes;
    Sound &m_sound;
    // The writes not yet heard back from: a photo's result settles it only when no later batch holds it.
    // Kept per batch, not per photo, so that a change of a whole folder costs the window no count per photo.
    QList<FlagBatch> m_flagsInFlight;
    QList<RatingBatch> m_ratingsInFlight;
    quint64 m_lastBatch = 0;
    // Changes still being shown, the oldest first.
    QList<Share> m_showing;
    bool m_nextTurnAsked = false;
};

} // namespace quorl
